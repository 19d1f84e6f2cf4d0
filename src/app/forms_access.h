#pragma once
// The program's references to its windows. A window is created on first use and
// destroyed by unloading it and dropping the reference; a null reference means the
// window does not exist. The picture store is the exception: it is created and loaded
// on first use and lives until the program ends.

#include <utility>

class Form;
class Form1;
class Form2;
class Form3;
class Form4;
class Form5;

namespace forms {

inline ::Form1 *Form1 = nullptr;  // the toolbar
inline ::Form2 *Form2 = nullptr;  // the capture canvas, one per capture
inline ::Form4 *Form4 = nullptr;  // the tool palette, one per opening
inline ::Form5 *Form5 = nullptr;  // the settings dialog, rebuilt at every opening

// The picture store, created and loaded the first time anything asks for it.
::Form3 &store();
// True when the store exists (nothing is created by asking).
bool storeExists();
// Unloads the store and drops it; the next store() builds a fresh one. Only the end of
// the program does this.
void unloadStore();

// Unloads the form if it is loaded, destroys it and nulls the reference. The
// reference is dropped before the unload runs, so an unload handler that drops its
// own reference (as the canvas's does) finds nothing left to do.
template <class F>
void unloadAndDrop(F *&form)
{
    F *dropped = std::exchange(form, nullptr);
    if (dropped == nullptr)
        return;
    if (dropped->isLoaded())
        dropped->Unload();
    delete dropped;
}

// A form that ends the program from inside one of its own handlers cannot destroy
// itself while that handler still runs; it drops its reference and is kept here until
// the process is gone (or until releaseKeptForms, which the tests call between runs).
void keepUntilExit(Form *form);
void releaseKeptForms();

}  // namespace forms
