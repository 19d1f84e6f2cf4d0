#pragma once
// Printing on the print system's default destination, with every exchange bounded in
// time. The page is drawn into a PDF in memory and handed to the scheduler over a
// connection of our own, so that a scheduler that accepts connections but never
// answers, or answers slowly, costs at most PrintSystemTimeoutMs per call and then
// counts as a failed print, and so that a job the scheduler refuses is reported with
// the scheduler's own words.

#include <QByteArray>
#include <QMarginsF>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace platform::x11 {

// How long one call into the print system may take in all (connecting, asking for the
// default destination and its paper, or handing over a page).
constexpr int PrintSystemTimeoutMs = 5000;

// The margins the page keeps where the printer says nothing about its paper: the ones
// every page of the program has had.
constexpr double DefaultPageMarginPoints = 10;

// One paper a printer lists: its size and unprintable margins, in hundredths of a
// millimetre, portrait.
struct PrinterMedia {
    int width = 0;
    int height = 0;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The unprintable margins of an A4 page among `media`, in points, for the page's
// orientation; nothing when the printer lists no A4. Where the printer lists A4 both
// with margins and borderless, the page gets the smallest margins it always honours; a
// landscape page keeps the larger margin of each pair on both sides, so that it stays
// printable whichever way the printer turns it.
std::optional<QMarginsF> a4Margins(const std::vector<PrinterMedia> &media, bool landscape);

// The reason for a failed exchange: a time-out is said as such, whatever libcups made
// of the interrupted request; otherwise `context`, with the print system's message
// after it when there is one.
QString printFailureReason(bool timedOut, const QString &server, const QString &context,
                           const QString &systemMessage);

// The default destination, found as the print system's own tools find it (CUPS_SERVER,
// LPDEST and PRINTER, the lpoptions files, then the scheduler's default): its queue,
// the options the lpoptions files give it, and what its A4 paper leaves printable.
struct DefaultDestination {
    QByteArray name;
    std::vector<std::pair<QByteArray, QByteArray>> options;
    std::vector<PrinterMedia> media;
};
// Nothing, with the reason in `why`, when there is none or the print system failed.
std::optional<DefaultDestination> findDefaultDestination(QString &why);

// Hands a one-document PDF job to `destination`. False, with the reason in `why`, when
// the print system does not answer in time or the scheduler refuses the job.
bool submitPdf(const DefaultDestination &destination, const QByteArray &pdf,
               const QString &title, bool landscape, QString &why);

}  // namespace platform::x11
