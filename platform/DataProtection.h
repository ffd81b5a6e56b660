// Per-user protection of secrets kept in the settings store (a proxy password, an API
// key): the counterpart of the platform's per-user data protection. The bytes are sealed
// with XSalsa20-Poly1305 (libsodium's secretbox) under a random key kept in a file that
// only the user may read; another user, or the same file with a different key, cannot
// open them, and any change to the sealed bytes is detected.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The key file: "user.key" in the program's folder of the user's configuration folder;
// empty when there is no configuration folder.
std::filesystem::path DefaultProtectionKeyPath();

// Seals `plain` into `sealed`. The key file is made (mode 0600, its folder 0700) when it
// does not exist. False, with `sealed` unchanged, when there is no usable key: the key
// file cannot be made or read, is not a regular file of the current user, or is readable
// by others.
bool ProtectData(std::string_view plain, std::string& sealed,
                 const std::filesystem::path& keyPath = DefaultProtectionKeyPath());

// Whether the bytes have the form of sealed data (whatever key sealed them).
bool IsProtectedData(std::string_view bytes);

// Opens what ProtectData sealed. False, with `plain` unchanged, when the bytes were not
// sealed under this key (other bytes, tampered bytes, another key, no key file yet).
bool UnprotectData(std::string_view sealed, std::string& plain,
                   const std::filesystem::path& keyPath = DefaultProtectionKeyPath());
