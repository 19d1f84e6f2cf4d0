#include "app/shared_state.h"

#include "app/settings.h"

SharedState shared;

void InitGlobals()
{
    shared.BufferFilled1 = 0;
    shared.BufferFilled2 = 0;
    shared.BufferFilled3 = 0;
    shared.PicSaveListFresh = -1;
    shared.PicSaveIndex = 0;
    shared.MainFormHidden = -1;
    shared.CurrentMode = 0;
    shared.WheelAccum = 0;
    shared.WheelPosition = 0;
    shared.DotCursor = 0;

    shared.SettingsFileName = QStringLiteral("Veilpen.ini");

    LoadSettings();

    // A value the file lacks, or stores as 0, would leave a tool without a width, a
    // colour or a mode; these few get a usable default. Everything else stays 0.
    if (shared.PenWidthIndex == 0)
        shared.PenWidthIndex = 2;
    if (shared.MainFormOpacity == 0)
        shared.MainFormOpacity = 255;
    if (shared.PenColorIndex == 0)
        shared.PenColorIndex = 3;
    if (shared.SelectedMode == 0)
        shared.SelectedMode = 1;
    if (shared.WheelOrder1 == 0)
        shared.WheelOrder1 = 1;
    if (shared.WheelOrder2 == 0)
        shared.WheelOrder2 = 2;
    if (shared.WheelOrder3 == 0)
        shared.WheelOrder3 = 3;
    if (shared.WheelOrder4 == 0)
        shared.WheelOrder4 = 4;
    if (shared.WheelOrder5 == 0)
        shared.WheelOrder5 = 5;
    if (shared.WheelOrder6 == 0)
        shared.WheelOrder6 = 6;
}
