// Stored ciphertexts: Base64 then the cipher, under the shipped key and under a key from the
// input; and the round trip the store relies on, decrypt(encrypt(x)) = x.
#include <string>

#include "FuzzSupport.h"
#include "engine/platform/Base64.h"
#include "framework/DataEncryptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::world();
    fuzz::Input in(data, size);
    const std::string key = in.field('\n');
    const std::string text(in.rest());
    const DataEncryptor* cipher = DataEncryptor::getInstance();

    std::string bytes;
    if (engine::base64Decode(text, bytes)) {
        const std::string again = engine::base64Encode(bytes);
        std::string twice;
        fuzz::check(engine::base64Decode(again, twice) && twice == bytes, "base64 round trip");
    }
    (void)cipher->decrypt(text, key);
    (void)cipher->decrypt(text, "fuzz-key-012");
    const std::string sealed = cipher->encrypt(text, key);
    fuzz::check(cipher->decrypt(sealed, key) == text, "decrypt(encrypt(x)) != x");
    return 0;
}
