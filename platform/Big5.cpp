#include "platform/Big5.h"

#include <QHash>
#include <QMutex>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace platform {

namespace {

QByteArray convert(const char* to, const char* from, const QByteArray& in, bool* complete = nullptr)
{
    if (complete)
        *complete = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (complete)
            *complete = false;
        return QByteArray();
    }
    QByteArray out(in.size() * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            if (complete)
                *complete = false;
            // Skip one input character and put a '?' in its place.
            size_t skip = 1;
            if (std::strcmp(from, "UTF-8") == 0) {
                unsigned char c = static_cast<unsigned char>(*inPtr);
                skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            } else if (static_cast<unsigned char>(*inPtr) >= 0x81 && inLeft >= 2) {
                skip = 2;
            }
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
    out.truncate(out.size() - static_cast<int>(outLeft));
    iconv_close(cd);
    return out;
}

int charLength(char32_t c)
{
    if (c < 0x80)
        return 1;
    static QHash<char32_t, int> cache;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(c);
    if (it != cache.constEnd())
        return *it;
    bool complete = false;
    QByteArray b = convert("CP950", "UTF-8", QString::fromUcs4(&c, 1).toUtf8(), &complete);
    int n = complete && !b.isEmpty() ? b.size() : 2;
    cache.insert(c, n);
    return n;
}

} // namespace

QByteArray toBig5(const QString& text)
{
    return convert("CP950", "UTF-8", text.toUtf8());
}

QString fromBig5(const QByteArray& bytes)
{
    return QString::fromUtf8(convert("UTF-8", "CP950", bytes));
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
    for (char32_t c : text.toUcs4()) {
        int n = charLength(c);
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
