// The third tab's wheel order: which of the ten tools each of the six places of the wheel
// ring selects. The boxes hold the edits until the close picture reads them back; every
// other way of closing the dialog drops them.

#include "settings/form5.h"

#include "app/shared_state.h"
#include "app/wheel_slots.h"
#include "controls/controls.h"
#include "platform/language.h"

#include <array>

namespace {

// The ten tools in the order of their numbers 1..10.
constexpr const char *ToolNames[10] = {
    QT_TRANSLATE_NOOP("Inkveil", "マーカー"),   QT_TRANSLATE_NOOP("Inkveil", "直線"),
    QT_TRANSLATE_NOOP("Inkveil", "四角"),       QT_TRANSLATE_NOOP("Inkveil", "楕円"),
    QT_TRANSLATE_NOOP("Inkveil", "塗りつぶし"), QT_TRANSLATE_NOOP("Inkveil", "消しゴム"),
    QT_TRANSLATE_NOOP("Inkveil", "ドット"),     QT_TRANSLATE_NOOP("Inkveil", "カット"),
    QT_TRANSLATE_NOOP("Inkveil", "カットセーブ"), QT_TRANSLATE_NOOP("Inkveil", "スライドショー")};

std::array<int16_t *, 6> wheelOrder()
{
    return {&shared.WheelOrder1, &shared.WheelOrder2, &shared.WheelOrder3,
            &shared.WheelOrder4, &shared.WheelOrder5, &shared.WheelOrder6};
}

}  // namespace

void Form5::ホイール手前回転設定コンボ()
{
    for (controls::ComboBox *box : カーソルモード)
        for (const char *name : ToolNames)
            box->AddItem(language::text(name));
}

void Form5::ホイール手前回転状態表示()
{
    // The palette asks before the dialog exists: it is loaded hidden, and its Load, which
    // ends here too, fills the boxes first.
    if (!isLoaded())
        Load();
    wheel_slots::rebuild(shared);
    const std::array<int16_t *, 6> order = wheelOrder();
    for (size_t place = 0; place < order.size(); ++place) {
        const int16_t tool = *order[place];
        if (tool >= 1 && tool <= 10)
            カーソルモード[place]->setText(language::text(ToolNames[tool - 1]));
    }
}

// A box's text counts only when it is exactly one of the names, character for character;
// anything else (a typed text, the starting "Combo1") leaves its place as it was.
void Form5::ReadWheelOrder()
{
    const std::array<int16_t *, 6> order = wheelOrder();
    for (size_t place = 0; place < order.size(); ++place) {
        const QString text = カーソルモード[place]->Text();
        for (size_t n = 0; n < std::size(ToolNames); ++n)
            if (text == language::text(ToolNames[n]))
                *order[place] = int16_t(n + 1);
    }
}
