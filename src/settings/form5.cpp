#include "settings/form5.h"

Form5::Form5() : Form(QStringLiteral("Form5")) {}

Form5::~Form5() = default;

// The dialog's tabs and the wheel order editor come with the settings dialog itself;
// until then the slot table keeps what it holds.
void Form5::ホイール手前回転状態表示() {}
