#pragma once
// The program's page on the default printer: drawn into a PDF with the toolkit and handed
// to the print system (x11_printing.h), which needs no X server, so that every desktop's
// backend prints alike.

#include "platform/backend.h"

#include <QString>
#include <optional>
#include <vector>

namespace platform::x11 {

std::optional<ShellService::PrintableArea> printableArea(const ShellService::PrinterPage &page,
                                                         QString &why);
bool printPage(const ShellService::PrinterPage &page,
               const std::vector<ShellService::PrintedPicture> &pictures, QString &why);

}  // namespace platform::x11
