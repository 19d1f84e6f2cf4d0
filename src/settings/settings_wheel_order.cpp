// The third tab's wheel order: which of the ten tools each of the six places of the wheel
// ring selects. The boxes hold the edits until the close picture reads them back; every
// other way of closing the dialog drops them.

#include "settings/form5.h"

#include "app/shared_state.h"
#include "app/wheel_slots.h"
#include "controls/controls.h"

#include <array>

namespace {

// The ten tools in the order of their numbers 1..10.
const std::array<QString, 10> &toolNames()
{
    static const std::array<QString, 10> names = {
        QStringLiteral("マーカー"), QStringLiteral("直線"),     QStringLiteral("四角"),
        QStringLiteral("楕円"),     QStringLiteral("塗りつぶし"), QStringLiteral("消しゴム"),
        QStringLiteral("ドット"),   QStringLiteral("カット"),   QStringLiteral("カットセーブ"),
        QStringLiteral("スライドショー")};
    return names;
}

std::array<int16_t *, 6> wheelOrder()
{
    return {&shared.WheelOrder1, &shared.WheelOrder2, &shared.WheelOrder3,
            &shared.WheelOrder4, &shared.WheelOrder5, &shared.WheelOrder6};
}

}  // namespace

void Form5::ホイール手前回転設定コンボ()
{
    for (controls::ComboBox *box : カーソルモード)
        for (const QString &name : toolNames())
            box->AddItem(name);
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
            カーソルモード[place]->setText(toolNames()[size_t(tool - 1)]);
    }
}

// A box's text counts only when it is exactly one of the names, character for character;
// anything else (a typed text, the starting "Combo1") leaves its place as it was.
void Form5::ReadWheelOrder()
{
    const std::array<int16_t *, 6> order = wheelOrder();
    for (size_t place = 0; place < order.size(); ++place) {
        const QString text = カーソルモード[place]->Text();
        for (size_t n = 0; n < toolNames().size(); ++n)
            if (text == toolNames()[n])
                *order[place] = int16_t(n + 1);
    }
}
