#pragma once
// Whether this build runs under the address sanitizer: code that would hide memory from it (own
// free lists) or cut the program's end short (skipping the leak check) keeps the plain way then.

namespace engine {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitized = true;
#else
constexpr bool kAddressSanitized = false;
#endif
#else
constexpr bool kAddressSanitized = false;
#endif

}  // namespace engine
