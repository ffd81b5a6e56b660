/*
 * Seals and opens short secrets with a key read from a file for each call and wiped afterwards.
 * Sealed bytes are a four-byte mark, the nonce, then the authentication code with the encrypted
 * text. Sealing may create the key file; opening never does, since a new key could not open old
 * data. Both build their result in a local string and hand it over only on success.
 */
#include "platform/DataProtection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <sodium.h>

#include "platform/FileDescriptor.h"
#include "platform/KnownFolders.h"

namespace {

constexpr char kMagic[4] = {'L', 'V', 'S', '1'};
constexpr size_t kHeader = sizeof kMagic + crypto_secretbox_NONCEBYTES;

// Wipes the key on every way out of a scope; with copying deleted, no second copy escapes the
// wipe.
struct Key {
    unsigned char bytes[crypto_secretbox_KEYBYTES];
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

// Reads the key, refusing a file that others could have read or replaced.
bool ReadKey(const std::filesystem::path& path, Key& key)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.IsOpen())
        return false;
    struct stat st {};
    // The checks query the open descriptor, not the path, so they hold for the very file that is
    // read next.
    bool ok = ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              (st.st_mode & 077) == 0 && st.st_size == static_cast<off_t>(sizeof key.bytes);
    size_t got = 0;
    return ok && fd.ReadFull(key.bytes, sizeof key.bytes, got) && got == sizeof key.bytes;
}

// Makes a new key file. It is written under a temporary name and linked into place, so a
// second process racing for the same file either wins whole or reads the winner's key.
bool CreateKey(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
        if (!std::filesystem::create_directories(folder, ec))
            return false;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    }
    std::string temp = path.string() + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC)); // mode 0600
    if (!fd.IsOpen())
        return false;
    Key key;
    randombytes_buf(key.bytes, sizeof key.bytes);
    bool ok = fd.WriteAll(key.bytes, sizeof key.bytes) && ::fsync(fd.Get()) == 0;
    // Close comes first in the expression so that it runs even after a failed write.
    ok = fd.Close() && ok;
    // link never overwrites. EEXIST means another process made its key first; that counts as
    // success, and the caller then reads the winner's key.
    if (ok && ::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST)
        ok = false;
    ::unlink(temp.c_str());
    return ok;
}

bool GetKey(const std::filesystem::path& path, Key& key, bool create)
{
    // sodium_init returns 1 when already initialised, so only a negative result is a failure.
    if (path.empty() || sodium_init() < 0)
        return false;
    if (ReadKey(path, key))
        return true;
    std::error_code ec;
    // A key file that exists but was refused is not replaced, as that would make everything sealed
    // under it unreadable. symlink_status also finds a dangling link.
    if (!create || std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        return false;
    return CreateKey(path) && ReadKey(path, key);
}

} // namespace

std::filesystem::path DefaultProtectionKeyPath()
{
    std::filesystem::path folder = GetAppDataFolder();
    if (folder.empty())
        return {};
    return folder / kAppFolderName / "user.key";
}

bool ProtectData(std::string_view plain, std::string& sealed, const std::filesystem::path& keyPath)
{
    Key key;
    if (!GetKey(keyPath, key, true))
        return false;
    // The overhead is 4 + 24 + 16 bytes, so a 5-byte text seals to 49.
    std::string out(kHeader + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    std::memcpy(p, kMagic, sizeof kMagic);
    unsigned char* nonce = p + sizeof kMagic;
    // A nonce must not repeat under one key; a fresh random one also makes equal texts seal
    // differently.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(p + kHeader, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                          nonce, key.bytes);
    sealed = std::move(out);
    return true;
}

bool IsProtectedData(std::string_view bytes)
{
    return bytes.size() >= kHeader + crypto_secretbox_MACBYTES &&
           std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

bool UnprotectData(std::string_view sealed, std::string& plain, const std::filesystem::path& keyPath)
{
    // This also guarantees the minimum length of 44 bytes, without which the size subtraction
    // below would wrap around.
    if (!IsProtectedData(sealed))
        return false;
    Key key;
    if (!GetKey(keyPath, key, false))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(sealed.data());
    std::string out(sealed.size() - kHeader - crypto_secretbox_MACBYTES, '\0');
    // The authentication code is verified before decryption, so a wrong key or changed bytes end
    // here.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()), p + kHeader,
                                   sealed.size() - kHeader, p + sizeof kMagic, key.bytes) != 0)
        return false;
    plain = std::move(out);
    return true;
}
