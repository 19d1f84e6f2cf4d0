#include "app/forms_access.h"

#include "app/form3.h"

#include <memory>
#include <vector>

namespace forms {
namespace {

::Form3 *storeForm = nullptr;

// Never destroyed: after the end of the program nothing may run a form's destructor.
std::vector<std::unique_ptr<Form>> &keptForms()
{
    static auto *kept = new std::vector<std::unique_ptr<Form>>;
    return *kept;
}

}  // namespace

::Form3 &store()
{
    if (storeForm == nullptr) {
        storeForm = new ::Form3;
        storeForm->Load();
    }
    return *storeForm;
}

bool storeExists()
{
    return storeForm != nullptr;
}

void unloadStore()
{
    unloadAndDrop(storeForm);
}

void keepUntilExit(Form *form)
{
    if (form != nullptr)
        keptForms().emplace_back(form);
}

void releaseKeptForms()
{
    keptForms().clear();
}

}  // namespace forms
