// What a few texts written in the program itself were last looked up to. Such a text (a literal)
// owns no data: its characters stay where they are and never change, so it is known again by
// where they are, without hashing or comparing them. Layouts and grids look the same few names and
// patterns up row after row.
#pragma once
#include <QString>

#include <array>
#include <cstddef>

namespace platform {

template <typename Value, std::size_t Slots = 8>
class LiteralMemo {
public:
    static bool isLiteral(const QString& text)
    {
        return !text.isEmpty() && !const_cast<QString&>(text).data_ptr().d_ptr();
    }
    // What the text was remembered with; nullptr when it was not (or is no literal).
    const Value* find(const QString& text) const
    {
        if (!isLiteral(text))
            return nullptr;
        const Slot& s = slotOf(text);
        return s.characters == text.constData() && s.size == text.size() ? &s.value : nullptr;
    }
    // Remembers a literal text's value (other texts are not remembered).
    void remember(const QString& text, const Value& value)
    {
        if (!isLiteral(text))
            return;
        Slot& s = const_cast<Slot&>(slotOf(text));
        s = {text.constData(), text.size(), value};
    }
    void clear() { m_slots = {}; }

private:
    struct Slot {
        const QChar* characters = nullptr;
        qsizetype size = 0;
        Value value{};
    };
    const Slot& slotOf(const QString& text) const
    {
        return m_slots[(reinterpret_cast<quintptr>(text.constData()) >> 3) % Slots];
    }
    std::array<Slot, Slots> m_slots{};
};

} // namespace platform
