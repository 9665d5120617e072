// What a few texts written in the program itself were last looked up to. Such a text (a literal)
// owns no data: its characters stay where they are and never change, so it is known again by
// where they are, without hashing or comparing them. Layouts and grids look the same few names and
// patterns up row after row: a layout's handlers ask for a dozen or two of them on every row.
#pragma once
#include <QString>

#include <array>
#include <bit>
#include <cstddef>
#include <type_traits>

namespace platform {

// Pinned: texts that own their characters are remembered too, each with a copy of the text that
// keeps its characters where they are and unchanged (a change elsewhere copies them first) for as
// long as it is remembered; for texts kept and handed over again and again (a control's pattern).
template <typename Value, std::size_t Slots = 64, bool Pinned = false>
class LiteralMemo {
    static_assert(std::has_single_bit(Slots), "a power of two");

public:
    static bool isLiteral(const QString& text)
    {
        return !text.isEmpty() && !const_cast<QString&>(text).data_ptr().d_ptr();
    }
    // What the text was remembered with; nullptr when it was not (or is no literal).
    const Value* find(const QString& text) const
    {
        if (!isKnowable(text))
            return nullptr;
        for (std::size_t i = firstSlot(text), n = 0; n < Slots; ++n, i = (i + 1) % Slots) {
            const Slot& s = m_slots[i];
            if (!s.characters)
                return nullptr;
            if (s.characters == text.constData() && s.size == text.size())
                return &s.value;
        }
        return nullptr;
    }
    // Remembers a literal text's value (other texts are not remembered). The table holds up to half
    // its slots; when it is that full it starts again empty (a layout asks for a few names only).
    void remember(const QString& text, const Value& value)
    {
        if (!isKnowable(text))
            return;
        if (m_used * 2 >= Slots)
            clear();
        std::size_t i = firstSlot(text);
        while (m_slots[i].characters && (m_slots[i].characters != text.constData() || m_slots[i].size != text.size()))
            i = (i + 1) % Slots;
        if (!m_slots[i].characters)
            ++m_used;
        m_slots[i].characters = text.constData();
        m_slots[i].size = text.size();
        m_slots[i].value = value;
        if constexpr (Pinned)
            m_slots[i].pin = text;
    }
    void clear()
    {
        m_slots = {};
        m_used = 0;
    }

private:
    struct Empty {};
    struct Slot {
        const QChar* characters = nullptr;
        qsizetype size = 0;
        Value value{};
        [[no_unique_address]] std::conditional_t<Pinned, QString, Empty> pin{};
    };
    static bool isKnowable(const QString& text)
    {
        if constexpr (Pinned)
            return !text.isEmpty();
        else
            return isLiteral(text);
    }
    // Literals lie close together: their places are spread over the slots by a multiplication.
    static std::size_t firstSlot(const QString& text)
    {
        const auto place = quint64(reinterpret_cast<quintptr>(text.constData()) >> 1);
        return std::size_t((place * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(Slots)));
    }
    std::array<Slot, Slots> m_slots{};
    std::size_t m_used = 0;
};

} // namespace platform
