#include "support/MemoryUse.h"

#include <QFile>
#include <atomic>

#ifdef __SANITIZE_ADDRESS__
// The sanitizer runtime's allocation hooks and the size of a block it allocated.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void*);
#endif

namespace testing {

namespace {

#ifdef __SANITIZE_ADDRESS__
// The heap bytes allocated since the count started, and the most of them at any moment. Counted by
// the sanitizer's allocation hooks: its shadow and quarantine swell the resident set.
std::atomic<bool> g_counting{false};
std::atomic<long long> g_heapGrowth{0};
std::atomic<long long> g_heapPeak{0};

void countAllocation(const volatile void*, size_t size)
{
    if (!g_counting)
        return;
    const long long now = g_heapGrowth += static_cast<long long>(size);
    for (long long peak = g_heapPeak; now > peak && !g_heapPeak.compare_exchange_weak(peak, now);) {
    }
}

void countRelease(const volatile void* block)
{
    if (g_counting)
        g_heapGrowth -= static_cast<long long>(__sanitizer_get_allocated_size(block));
}
#endif

} // namespace

// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:").
long long procStatusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The most memory the program took while run ran, beyond what it held before, in MB.
long long peakMegabytesOf(const std::function<void()>& run)
{
#ifdef __SANITIZE_ADDRESS__
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(countAllocation, countRelease) != 0;
    if (!hooked)
        qFatal("the allocation hooks could not be installed");
    g_heapGrowth = 0;
    g_heapPeak = 0;
    g_counting = true;
    run();
    g_counting = false;
    return g_heapPeak / (1024 * 1024);
#else
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5"); // the resident set's peak starts again from here
    clear.close();
    const long long before = procStatusKb("VmRSS:");
    run();
    return (procStatusKb("VmHWM:") - before) / 1024;
#endif
}

} // namespace testing
