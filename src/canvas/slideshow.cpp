#include "canvas/form2.h"

// Paging through the pictures saved in PicSave with the slideshow tool's clicks. The
// saved-picture browser fills these in; until then a slideshow click changes nothing
// but the cursor.

void Form2::ShowPreviousSavedPicture() {}

void Form2::ShowNextSavedPicture() {}
