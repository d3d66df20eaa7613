/*
 * Enciphers a payload by XOR with a 256-byte key chosen by position, behind a header that holds a
 * random table and the enciphered password. InitWrite or InitRead must run first. Each sets Base
 * to 0, processes the header through the underlying stream and through this stream's own Read or
 * Write, then moves Base past the header so payload positions start at 0. Seek, Size and SetSize
 * all shift by Base.
 */
#include "foundation/encrypted_stream.h"

#include <algorithm>
#include <random>
#include <string>

namespace corvid {

namespace {

// Bytes are enciphered through a buffer of this size instead of one call per byte.
constexpr size_t TransformBlock = 4096;

using Table = std::array<uint8_t, 256>;

// Each byte is drawn from 0..254 until it differs from its password byte, so that no key byte
// is zero; readers depend only on that, not on the generator.
Table RandomTable(std::string_view password) {
    std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> draw(0, 254);
    Table table;
    for (size_t i = 0; i < table.size(); ++i) {
        uint8_t byte = static_cast<uint8_t>(draw(generator));
        if (!password.empty()) {
            const uint8_t passwordByte = static_cast<uint8_t>(password[i % password.size()]);
            while (byte == passwordByte)
                byte = static_cast<uint8_t>(draw(generator));
        }
        table[i] = byte;
    }
    return table;
}

void Transform(uint8_t* bytes, size_t count, int64_t position, const Table& key) {
    for (size_t k = 0; k < count; ++k)
        bytes[k] ^= key[static_cast<uint8_t>(position + static_cast<int64_t>(k))];
}

} // namespace

void TEncryptedStream::DeriveKey(const Table& table, std::string_view password) {
    Key = table;
    if (password.empty())
        return;
    for (size_t i = 0; i < Key.size(); ++i)
        Key[i] ^= static_cast<uint8_t>(password[i % password.size()]);
}

void TEncryptedStream::InitWrite(std::string_view password) {
    Base = 0;
    Stream.Write(EncryptedStreamMark.data(), EncryptedStreamMark.size());
    const Table table = RandomTable(password);
    Stream.Write(table.data(), table.size());
    DeriveKey(table, password);
    // Base is still 0 here, so the length and the characters are enciphered with the key entries
    // for underlying offsets 265 onward.
    WriteString(password);
    Base = Stream.Position();
}

void TEncryptedStream::InitRead(std::string_view password) {
    Base = 0;
    char magic[EncryptedStreamMark.size()];
    Table table;
    if (Stream.Read(magic, sizeof magic) != sizeof magic ||
        std::string_view(magic, sizeof magic) != EncryptedStreamMark ||
        Stream.Read(table.data(), table.size()) != table.size())
        throw TEncryptedStreamException("TEncryptedStream.InitRead Stream is not encrypted");
    DeriveKey(table, password);
    int32_t length;
    // Read through this stream, so the length is deciphered with the key just derived. A password
    // of the right length but different characters can already fail here, since the length bytes
    // then decipher differently.
    if (ReadInteger(length) != 4 || length < 0 || static_cast<size_t>(length) != password.size())
        throw TEncryptedStreamException("TEncryptedStream.InitRead Password Size Mismatch");
    std::string stored(password.size(), '\0');
    if (Read(stored.data(), stored.size()) != stored.size() || stored != password)
        throw TEncryptedStreamException("TEncryptedStream.InitRead Password Mismatch");
    Base = Stream.Position();
}

size_t TEncryptedStream::Read(void* buffer, size_t count) {
    const int64_t position = Position();
    const size_t got = Stream.Read(buffer, count);
    Transform(static_cast<uint8_t*>(buffer), got, position, Key);
    return got;
}

size_t TEncryptedStream::Write(const void* buffer, size_t count) {
    int64_t position = Position();
    const auto* source = static_cast<const uint8_t*>(buffer);
    uint8_t block[TransformBlock];
    size_t written = 0;
    while (written < count) {
        const size_t piece = std::min(count - written, sizeof block);
        // Enciphering a copy leaves the caller's buffer unchanged.
        std::copy_n(source + written, piece, block);
        Transform(block, piece, position, Key);
        const size_t accepted = Stream.Write(block, piece);
        // Only the accepted bytes advance the key position. A short write ends the loop and
        // reports how many bytes went out.
        written += accepted;
        position += static_cast<int64_t>(accepted);
        if (accepted < piece)
            break;
    }
    return written;
}

int64_t TEncryptedStream::Seek(int64_t offset, SeekOrigin origin) {
    if (origin == SeekOrigin::Beginning)
        offset += Base;
    return Stream.Seek(offset, origin) - Base;
}

} // namespace corvid
