#pragma once
// A capture canvas opened in the simulation the way the toolbar opens it, and driven by
// simulated input; shared by the canvas tests and the canvas benchmarks.

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "palette/form4.h"
#include "platform/sim/sim_backend.h"

#include <QImage>
#include <QPoint>

namespace canvas_session {

// The shared state of a capture on a `screen`-sized desktop with a red 5-pixel pen.
inline void resetState(QSize screen)
{
    shared = SharedState{};
    shared.ScreenWidthPx = int16_t(screen.width());
    shared.ScreenHeightPx = int16_t(screen.height());
    shared.PenColorIndex = 3;  // red
    shared.PenWidthIndex = 2;  // 5 pixels
    shared.MainFormHidden = -1;
}

// As the toolbar starts a capture: the starting picture into the store, then the canvas
// loaded and shown.
inline void open(platform::SimBackend &sim, int16_t mode, const QImage &capture)
{
    shared.SelectedMode = mode;
    forms::store().Picture1.setPicture(capture);
    forms::Form2 = new Form2;
    forms::Form2->Load();
    forms::Form2->Show();
    sim.settle();
}

// Every window of the capture gone, and the shared state as at start.
inline void close()
{
    forms::unloadAndDrop(forms::Form4);
    forms::unloadAndDrop(forms::Form2);
    forms::releaseKeptForms();
    forms::unloadStore();
    shared = SharedState{};
}

// Real simulated input through the window: the cursor, then the button, each delivered
// as the system would.
inline void moveTo(platform::SimBackend &sim, QPoint p)
{
    sim.mouseMove(p);
    sim.settle();
}

inline void press(platform::SimBackend &sim, int button = 1)
{
    sim.mouseDown(button);
    sim.settle();
}

inline void release(platform::SimBackend &sim, int button = 1)
{
    sim.mouseUp(button);
    sim.settle();
}

}  // namespace canvas_session
