#pragma once
// Turns stored texts into their enciphered form and back, plus two small code pairs used by
// the start-up self-test. The cipher format is what existing stores hold, so it must not
// change: XXTEA over the text's bytes followed by a length word, then standard Base64.
#include <string>

class DataEncryptor {
public:
    static DataEncryptor* getInstance();

    // Base64 of the enciphered block. The key's first 16 bytes are used (zero-padded).
    std::string encrypt(const std::string& text, const std::string& key) const;
    // The plaintext, or the empty text when `base64` is not a valid ciphertext under `key`.
    std::string decrypt(const std::string& base64, const std::string& key) const;

    // Hashids codes of a hexadecimal text (minimum length 8, alphabet 0-9A-Z).
    std::string toHash(const std::string& hex, const std::string& salt) const;
    std::string fromHash(const std::string& code, const std::string& salt) const;

    // A reversible code of one capital letter and digits for a decimal text. An offset outside
    // 0-25 (letter) or 0-9 (digit) counts as 0. Empty text when the input cannot be coded.
    std::string toHashDigit(const std::string& digits, int letterOffset, int digitOffset) const;
    std::string fromHashDigit(const std::string& code, int letterOffset, int digitOffset) const;

private:
    DataEncryptor() = default;
};
