// The checks of a downloaded program update: the MD5 digest fed in the blocks a download
// delivers, then the file read back and its Ed25519 signature verified, over a 100 MB file
// (aim: at least 200 MB/s for both together).
// aim: both /^both\t([\d.]+) MB\/s/ >= 200 MB/s
#include <cstdio>
#include <random>
#include <string>

#include <sodium.h>

#include "BenchSupport.h"
#include "online/Md5.h"
#include "online/Update.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"

int main()
{
    constexpr size_t kBytes = 100'000'000;
    constexpr size_t kBlock = 16384; // libcurl's usual write size
    std::string bytes(kBytes, '\0');
    std::mt19937_64 random(42);
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        const uint64_t value = random();
        for (int b = 0; b < 8; ++b)
            bytes[i + static_cast<size_t>(b)] = static_cast<char>(value >> (8 * b));
    }
    bench::TempFolder folder("lv-update-");
    const std::filesystem::path file = folder.Path() / "program";
    UpdatePublicKey key{};
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    std::string signature(crypto_sign_BYTES, '\0');
    if (folder.Path().empty() || !WriteFileAtomically(file, bytes) || sodium_init() < 0 ||
        crypto_sign_keypair(key.data(), secret) != 0 ||
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             secret) != 0) {
        std::fprintf(stderr, "cannot prepare the file\n");
        return 1;
    }

    std::string digest;
    bool verified = false;
    const double digestSeconds = bench::Best([&] {
        Md5 md5;
        for (size_t at = 0; at < bytes.size(); at += kBlock)
            md5.Update(bytes.data() + at, std::min(kBlock, bytes.size() - at));
        digest = md5.GetHexDigest();
    });
    const double verifySeconds = bench::Best([&] {
        FileBytes read;
        verified = read.Read(file) && Update::VerifySignature(signature, read.GetBytes(), key);
    });
    const double megabytes = kBytes / 1e6;
    std::printf("digest\t%.0f MB in %zu-byte blocks\t%.0f MB/s\n", megabytes, kBlock,
                megabytes / digestSeconds);
    std::printf("signature\t%.0f MB read back and verified\t%.0f MB/s\n", megabytes,
                megabytes / verifySeconds);
    std::printf("both\t%.0f MB/s (aim 200)\n", megabytes / (digestSeconds + verifySeconds));
    std::printf("check\t%s\t%s\n", digest.c_str(), verified ? "verified" : "NOT VERIFIED");
    return verified ? 0 : 1;
}
