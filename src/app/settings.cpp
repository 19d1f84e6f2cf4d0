#include "app/settings.h"

#include "app/settings_reader.h"
#include "app/shared_state.h"
#include "platform/files.h"
#include "platform/forms.h"

#include <QByteArray>
#include <QDir>

#include <limits>
#include <optional>
#include <type_traits>

namespace {

// Calls `visit` on the 25 persisted variables in the order of the file's lines and
// stops at the first call that returns false. Returns whether all 25 were visited.
template <class Visitor>
bool visitPersisted(SharedState &state, Visitor &&visit)
{
    return visit(state.MainFormLeftPx) && visit(state.MainFormTopPx)
           && visit(state.PaletteLeftPx) && visit(state.PaletteTopPx)
           && visit(state.PenColorIndex) && visit(state.PenWidthIndex)
           && visit(state.MarkerAlphaPercent) && visit(state.HotkeyShiftCtrl)
           && visit(state.NoPaletteAtOrigin) && visit(state.HotkeyWheel4)
           && visit(state.MainFormOpacity) && visit(state.HotkeyWheel1)
           && visit(state.HotkeyHome) && visit(state.SelectedMode)
           && visit(state.MainFormAlphaOn) && visit(state.WheelOrder1)
           && visit(state.WheelOrder2) && visit(state.WheelOrder3)
           && visit(state.WheelOrder4) && visit(state.WheelOrder5)
           && visit(state.WheelOrder6) && visit(state.BackwardPaletteOff)
           && visit(state.BackwardReverses) && visit(state.ShowMainAtStartup)
           && visit(state.StartWithMarker);
}

// The settings file is open only inside the two routines; its number means nothing
// between calls.
constexpr int16_t SettingsFileNumber = 1;

}  // namespace

void LoadSettings()
{
    QDir::setCurrent(App::Path());

    // A first run finds no file; an empty one reads as no values at all.
    if (!files::exists(shared.SettingsFileName))
        files::createEmptyFile(shared.SettingsFileName);

    const std::optional<QByteArray> content = files::readFile(shared.SettingsFileName);
    if (!content)
        return;
    shared.SettingsFileNo = SettingsFileNumber;

    settings::ValueReader reader(*content);
    const auto readInto = [&reader](auto &variable) {
        using Value = std::remove_reference_t<decltype(variable)>;
        const std::optional<qint64> value = reader.next(std::numeric_limits<Value>::min(),
                                                        std::numeric_limits<Value>::max());
        if (!value)
            return false;
        variable = Value(*value);
        return true;
    };
    while (!reader.atEnd()) {
        if (!visitPersisted(shared, readInto))
            break;
    }
    shared.SettingsFileNo = 0;
}

void SaveSettings()
{
    shared.SettingsFileNo = SettingsFileNumber;
    QByteArray content;
    content.reserve(25 * 8);
    visitPersisted(shared, [&content](auto &variable) {
        content += QByteArray::number(qint64(variable));
        content += "\r\n";
        return true;
    });
    // replaceFile writes beside the old file and renames over it; when that fails the
    // old file stays and the program carries on without a word, as it always has.
    files::replaceFile(shared.SettingsFileName, content);
    shared.SettingsFileNo = 0;
}
