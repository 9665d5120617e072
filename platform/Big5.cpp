/*
 * Converts text between Qt strings and code page 950 bytes through iconv. Each thread keeps its
 * own pair of descriptors, opened on first use and reset before every call. convert is the lossy
 * core: each unconvertible character becomes '?' and the complete flag is cleared. On top of it
 * sit three paths: plain toBig5/fromBig5; appendBig5Exact, backed by a lazily learnt table of
 * UTF-16 units that round-trip; and big5Length/LeftBytes, which measure and cut strings by a
 * mutex-guarded cache of per-character byte counts.
 */
#include "platform/Big5.h"

#include <QHash>
#include <QMutex>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>

namespace platform {

namespace {

// The conversion descriptors of this thread, opened once per direction and reset before each use
// (the code page keeps no state between characters).
class Converters {
public:
    ~Converters()
    {
        // Only descriptors that actually opened are closed.
        for (iconv_t cd : {m_toBig5, m_fromBig5})
            if (cd != kNone)
                iconv_close(cd);
    }
    iconv_t get(bool toBig5)
    {
        iconv_t& cd = toBig5 ? m_toBig5 : m_fromBig5;
        // A failed open stays kNone and is retried on the next call.
        if (cd == kNone)
            cd = toBig5 ? iconv_open("CP950", "UTF-8") : iconv_open("UTF-8", "CP950");
        if (cd != kNone)
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
    }

private:
    // (iconv_t)-1 is iconv_open's failure value.
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    iconv_t m_toBig5 = kNone;
    iconv_t m_fromBig5 = kNone;
};

QByteArray convert(bool toBig5, const QByteArray& in, bool* complete = nullptr)
{
    if (complete)
        *complete = true;
    // thread_local gives each thread its own descriptors, so no iconv_t is used by two threads at
    // once.
    thread_local Converters converters;
    iconv_t cd = converters.get(toBig5);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (complete)
            *complete = false;
        return QByteArray();
    }
    // The output buffer is sized once. If iconv still runs out of room, the else branch stops and
    // what was written is kept.
    QByteArray out(in.size() * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // Anything but -1 means the remaining input converted fully.
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            if (complete)
                *complete = false;
            // Skip one input character and put a '?' in its place.
            size_t skip = 1;
            if (toBig5) {
                unsigned char c = static_cast<unsigned char>(*inPtr);
                // In the UTF-8 input, the lead byte gives the sequence length: 0xF0 and up is four
                // bytes, 0xE0 three, 0xC0 two, else one.
                skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            } else if (static_cast<unsigned char>(*inPtr) >= 0x81 && inLeft >= 2) {
                skip = 2;
            }
            // The skip is clamped so a truncated sequence at the end cannot move past the input.
            skip = std::min(skip, inLeft);
            inPtr += skip;
            inLeft -= skip;
            if (outLeft > 0) {
                *outPtr++ = '?';
                --outLeft;
            }
        } else {
            break;
        }
    }
    // The buffer is cut to the bytes actually written.
    out.truncate(out.size() - static_cast<int>(outLeft));
    return out;
}

// Each UTF-16 unit as code page 950 writes it, learnt on first use: its one or two bytes when it
// reads back as itself, else marked inexact. 0 means not learnt yet.
constexpr quint32 kLearnt = 0x80000000u;
constexpr quint32 kExact = 0x40000000u;
// Bit 31 marks learnt and bit 30 exact. Bits 16-17 hold the length, bits 0-7 the first byte and
// bits 8-15 the second. For example, a two-byte unit A B is stored as
// kLearnt|kExact|(2<<16)|(B<<8)|A.
std::array<std::atomic<quint32>, 0x10000> g_units{};

quint32 unitEntry(char16_t unit)
{
    quint32 entry = g_units[unit].load(std::memory_order_relaxed);
    if (entry)
        return entry;
    entry = kLearnt;
    // Surrogates stay learnt but inexact, so any text with a pair makes appendBig5Exact fail.
    if (!QChar::isSurrogate(unit)) {
        const QString text(QChar{unit});
        const QByteArray bytes = toBig5(text);
        // One byte below 0x80, or a lead byte and a trail byte: nothing a neighbour can change.
        const bool plain = (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80)
                           || (bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) >= 0x81);
        if (plain && fromBig5(bytes) == text) {
            entry |= kExact | (quint32(bytes.size()) << 16) | static_cast<unsigned char>(bytes[0]);
            if (bytes.size() == 2)
                entry |= quint32(static_cast<unsigned char>(bytes[1])) << 8;
        }
    }
    // Two threads learning the same unit at once compute and store the same entry.
    g_units[unit].store(entry, std::memory_order_relaxed);
    return entry;
}

int charLength(char32_t c)
{
    // ASCII is counted as one byte without taking the lock.
    if (c < 0x80)
        return 1;
    static QHash<char32_t, int> cache;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(c);
    if (it != cache.constEnd())
        return *it;
    bool complete = false;
    QByteArray b = convert(true, QString::fromUcs4(&c, 1).toUtf8(), &complete);
    // A character that converts incompletely or to nothing is counted as two bytes.
    int n = complete && !b.isEmpty() ? b.size() : 2;
    cache.insert(c, n);
    return n;
}

} // namespace

QByteArray toBig5(const QString& text)
{
    return convert(true, text.toUtf8());
}

QString fromBig5(const QByteArray& bytes)
{
    return QString::fromUtf8(convert(false, bytes));
}

bool appendBig5Exact(QByteArray& out, QStringView text)
{
    // Written here first and appended whole: two bytes a unit at most.
    char local[512];
    std::unique_ptr<char[]> large;
    // Up to 256 units fit the stack buffer; longer text uses a heap buffer of two bytes per unit.
    char* const start = 2 * static_cast<size_t>(text.size()) <= sizeof local
                            ? local
                            : (large = std::make_unique_for_overwrite<char[]>(2 * static_cast<size_t>(text.size()))).get();
    char* o = start;
    for (const QChar ch : text) {
        const quint32 entry = unitEntry(ch.unicode());
        // Returning here before the append leaves out unchanged when any unit is inexact.
        if (!(entry & kExact))
            return false;
        *o++ = static_cast<char>(entry & 0xFF);
        if ((entry >> 16 & 3) == 2)
            *o++ = static_cast<char>(entry >> 8 & 0xFF);
    }
    out.append(start, o - start);
    return true;
}

int big5Length(const QString& text)
{
    int n = 0;
    for (char32_t c : text.toUcs4())
        n += charLength(c);
    return n;
}

QString LeftBytes(const QString& text, int maxBytes)
{
    if (text.isEmpty() || maxBytes <= 0)
        return QString();
    QString prefix;
    int bytes = 0;
    // Characters are walked as code points, so a surrogate pair is kept or dropped whole.
    for (char32_t c : text.toUcs4()) {
        int n = charLength(c);
        // A character that would cross the limit is dropped with everything after it. With a limit
        // of 3, two two-byte characters yield only the first.
        if (bytes + n > maxBytes)
            return prefix;
        prefix += QString::fromUcs4(&c, 1);
        bytes += n;
        if (bytes == maxBytes)
            return prefix;
    }
    return prefix;
}

} // namespace platform
