// Talking to the print system (CUPS) over a connection of our own whose every wait has a
// deadline. The toolkit's printer support asks libcups on its shared connection, which
// waits without limit for a scheduler that accepts and never answers, and it reports
// nothing when the scheduler refuses a job; both matter while a capture holds the
// screen, the keyboard and the mouse.

#include "platform/x11/x11_printing.h"

#include "platform/x11/x11_cups_library.h"

#include <QElapsedTimer>


#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>

namespace platform::x11 {

namespace {

// How often a wait for the scheduler looks at the deadline. Short, so that the steps
// that libcups still tries after a time-out each give up quickly too.
constexpr double WaitStepSeconds = 0.25;

// A4 in hundredths of a millimetre, and how far a listed size may be from it (some
// printers list their sizes rounded).
constexpr int A4Width = 21000, A4Height = 29700, SizeTolerance = 100;

// The data of a job goes out in pieces of this size.
constexpr qsizetype WriteChunkBytes = 64 * 1024;

QString serverName(const CupsLibrary &cups)
{
    return QString::fromUtf8(cups.cupsServer());
}

// A connection to the scheduler that gives up once PrintSystemTimeoutMs have passed
// since it was opened.
class PrintSystemConnection {
public:
    PrintSystemConnection(const CupsLibrary &cups, QString &why) : m_cups(cups)
    {
        m_clock.start();
        // No password is ever asked for: the default asks on the controlling terminal
        // and would wait there for ever.
        cups.cupsSetPasswordCB2([](const char *, http_t *, const char *, const char *, void *)
                               -> const char * { return nullptr; },
                           nullptr);
        // The connection starts plain so that its time-out applies before any
        // encryption is negotiated; encryption the configuration asks for follows.
        m_http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                              HTTP_ENCRYPTION_IF_REQUESTED, 1, PrintSystemTimeoutMs, nullptr);
        if (!m_http) {
            why = printFailureReason(expired(), serverName(cups),
                                     QStringLiteral("no print system answers at %1").arg(serverName(cups)),
                                     QString());
            return;
        }
        cups.httpSetTimeout(m_http, WaitStepSeconds, &PrintSystemConnection::keepWaiting, this);
        const http_encryption_t encryption = cups.cupsEncryption();
        if ((encryption == HTTP_ENCRYPTION_REQUIRED || encryption == HTTP_ENCRYPTION_ALWAYS)
            && cups.httpEncryption(m_http, encryption) != 0) {
            why = failure(QStringLiteral("no encrypted connection to the print system at %1")
                              .arg(serverName(cups)));
            cups.httpClose(m_http);
            m_http = nullptr;
        }
    }
    ~PrintSystemConnection()
    {
        if (m_http)
            m_cups.httpClose(m_http);
    }
    PrintSystemConnection(const PrintSystemConnection &) = delete;
    PrintSystemConnection &operator=(const PrintSystemConnection &) = delete;

    const CupsLibrary &cups() const { return m_cups; }
    http_t *http() const { return m_http; }
    bool expired() const { return m_timedOut || m_clock.elapsed() >= PrintSystemTimeoutMs; }
    // The reason for the step that just failed, with libcups' last message.
    QString failure(const QString &context) const
    {
        return printFailureReason(expired(), serverName(m_cups), context,
                                  QString::fromUtf8(m_cups.cupsLastErrorString()));
    }

private:
    static int keepWaiting(http_t *, void *self)
    {
        auto *connection = static_cast<PrintSystemConnection *>(self);
        if (connection->m_clock.elapsed() < PrintSystemTimeoutMs)
            return 1;
        connection->m_timedOut = true;
        return 0;
    }

    const CupsLibrary &m_cups;
    QElapsedTimer m_clock;
    bool m_timedOut = false;
    http_t *m_http = nullptr;
};

// A write to a scheduler that has gone away raises SIGPIPE, which would end the
// program; while a job is handed over it is ignored and the write fails instead.
class BrokenPipeIgnored {
public:
    BrokenPipeIgnored()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &m_previous);
    }
    ~BrokenPipeIgnored() { sigaction(SIGPIPE, &m_previous, nullptr); }
    BrokenPipeIgnored(const BrokenPipeIgnored &) = delete;
    BrokenPipeIgnored &operator=(const BrokenPipeIgnored &) = delete;

private:
    struct sigaction m_previous = {};
};

struct DestinationFree {
    const CupsLibrary *cups;
    void operator()(cups_dest_t *dest) const { cups->cupsFreeDests(1, dest); }
};
struct IppFree {
    const CupsLibrary *cups;
    void operator()(ipp_t *ipp) const { cups->ippDelete(ipp); }
};

int integerIn(const CupsLibrary &cups, ipp_t *collection, const char *name)
{
    ipp_attribute_t *attribute = cups.ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    return attribute ? cups.ippGetInteger(attribute, 0) : -1;
}

// The papers the destination lists with their margins (its media-col-database); none
// when it lists nothing, as a raw queue does. False only when the scheduler did not
// answer in time.
bool askMedia(PrintSystemConnection &connection, const QByteArray &name,
              std::vector<PrinterMedia> &media)
{
    const CupsLibrary &cups = connection.cups();
    ipp_t *request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                     cups.ippPort(), "/printers/%s", name.constData());
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cups.cupsUser());
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "media-col-database");
    const std::unique_ptr<ipp_t, IppFree> response(cups.cupsDoRequest(connection.http(), request, "/"),
                                                     IppFree{&cups});
    if (!response)
        return !connection.expired();
    ipp_attribute_t *database =
        cups.ippFindAttribute(response.get(), "media-col-database", IPP_TAG_BEGIN_COLLECTION);
    for (int i = 0; database && i < cups.ippGetCount(database); ++i) {
        ipp_t *entry = cups.ippGetCollection(database, i);
        ipp_attribute_t *size = cups.ippFindAttribute(entry, "media-size", IPP_TAG_BEGIN_COLLECTION);
        if (!size)
            continue;
        ipp_t *dimensions = cups.ippGetCollection(size, 0);
        // A custom size gives ranges instead of numbers; it is no A4.
        const PrinterMedia paper{integerIn(cups, dimensions, "x-dimension"),
                                 integerIn(cups, dimensions, "y-dimension"),
                                 integerIn(cups, entry, "media-left-margin"),
                                 integerIn(cups, entry, "media-right-margin"),
                                 integerIn(cups, entry, "media-top-margin"),
                                 integerIn(cups, entry, "media-bottom-margin")};
        if (paper.width > 0 && paper.height > 0 && paper.left >= 0 && paper.right >= 0
            && paper.top >= 0 && paper.bottom >= 0)
            media.push_back(paper);
    }
    return true;
}

std::unique_ptr<cups_dest_t, DestinationFree> askDefault(PrintSystemConnection &connection,
                                                         QString &why)
{
    const CupsLibrary &cups = connection.cups();
    std::unique_ptr<cups_dest_t, DestinationFree> dest(
        cups.cupsGetNamedDest(connection.http(), nullptr, nullptr), DestinationFree{&cups});
    if (!dest) {
        const ipp_status_t status = cups.cupsLastError();
        if (connection.expired())
            why = connection.failure(QString());
        else if (status <= IPP_STATUS_OK_EVENTS_COMPLETE || status == IPP_STATUS_ERROR_NOT_FOUND)
            why = QStringLiteral("no default printer");
        else
            why = connection.failure(QStringLiteral("no default printer"));
    }
    return dest;
}

}  // namespace

std::optional<QMarginsF> a4Margins(const std::vector<PrinterMedia> &media, bool landscape)
{
    const PrinterMedia *chosen = nullptr;
    auto total = [](const PrinterMedia &m) { return m.left + m.right + m.top + m.bottom; };
    for (const PrinterMedia &paper : media) {
        if (std::abs(paper.width - A4Width) > SizeTolerance
            || std::abs(paper.height - A4Height) > SizeTolerance)
            continue;
        // A borderless entry only where nothing else is listed: it may hold for one
        // kind of paper alone.
        const bool borderless = total(paper) == 0;
        bool better = false;
        if (!chosen)
            better = true;
        else if (total(*chosen) == 0)
            better = !borderless;
        else
            better = !borderless && total(paper) < total(*chosen);
        if (better)
            chosen = &paper;
    }
    if (!chosen)
        return std::nullopt;
    auto points = [](int hundredthsOfMm) { return hundredthsOfMm * 72.0 / 2540.0; };
    if (landscape) {
        const double across = points(std::max(chosen->top, chosen->bottom));
        const double down = points(std::max(chosen->left, chosen->right));
        return QMarginsF(across, down, across, down);
    }
    return QMarginsF(points(chosen->left), points(chosen->top), points(chosen->right),
                     points(chosen->bottom));
}

QString printFailureReason(bool timedOut, const QString &server, const QString &context,
                           const QString &systemMessage)
{
    if (timedOut)
        return QStringLiteral("the print system at %1 did not answer within %2 seconds")
            .arg(server)
            .arg(PrintSystemTimeoutMs / 1000);
    if (systemMessage.isEmpty())
        return context;
    if (context.isEmpty())
        return systemMessage;
    return QStringLiteral("%1: %2").arg(context, systemMessage);
}

std::optional<DefaultDestination> findDefaultDestination(QString &why)
{
    const CupsLibrary *cups = cupsLibrary(why);
    if (!cups)
        return std::nullopt;
    PrintSystemConnection connection(*cups, why);
    if (!connection.http())
        return std::nullopt;
    const auto dest = askDefault(connection, why);
    if (!dest)
        return std::nullopt;
    DefaultDestination found;
    found.name = dest->name;
    for (int i = 0; i < dest->num_options; ++i)
        found.options.emplace_back(dest->options[i].name, dest->options[i].value);
    if (!askMedia(connection, found.name, found.media)) {
        why = connection.failure(QString());
        return std::nullopt;
    }
    return found;
}

bool submitPdf(const DefaultDestination &destination, const QByteArray &pdf,
               const QString &title, bool landscape, QString &why)
{
    const CupsLibrary *library = cupsLibrary(why);
    if (!library)
        return false;
    const CupsLibrary &cups = *library;
    PrintSystemConnection connection(cups, why);
    if (!connection.http())
        return false;
    const BrokenPipeIgnored brokenPipeIgnored;
    const char *name = destination.name.constData();
    const QString printer = QString::fromUtf8(destination.name);
    const QByteArray jobTitle = title.toUtf8();

    // The page's own paper and orientation, as the toolkit's printing always sent them,
    // then what the lpoptions files set for the destination (copies, sides, ...).
    int optionCount = 0;
    cups_option_t *options = nullptr;
    optionCount = cups.cupsAddOption("media", "iso_a4_210x297mm", optionCount, &options);
    if (landscape)
        optionCount = cups.cupsAddOption("landscape", "true", optionCount, &options);
    for (const auto &[option, value] : destination.options)
        if (!cups.cupsGetOption(option.constData(), optionCount, options))
            optionCount = cups.cupsAddOption(option.constData(), value.constData(), optionCount, &options);
    const int job = cups.cupsCreateJob(connection.http(), name, jobTitle.constData(), optionCount, options);
    cups.cupsFreeOptions(optionCount, options);
    if (job <= 0) {
        why = connection.failure(QStringLiteral("the printer %1 refused the job").arg(printer));
        return false;
    }

    bool sent = cups.cupsStartDocument(connection.http(), name, job, jobTitle.constData(),
                                  CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    for (qsizetype at = 0; sent && at < pdf.size(); at += WriteChunkBytes) {
        const size_t length = size_t(std::min(WriteChunkBytes, pdf.size() - at));
        sent = cups.cupsWriteRequestData(connection.http(), pdf.constData() + at, length)
               == HTTP_STATUS_CONTINUE;
    }
    // The scheduler's verdict on the document comes with its last answer.
    const ipp_status_t status = cups.cupsFinishDocument(connection.http(), name);
    if (sent && status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return true;
    why = connection.failure(QStringLiteral("the printer %1 did not take the page").arg(printer));
    // A job left without its document would wait in the queue; it goes, if the
    // scheduler still answers.
    if (!connection.expired())
        cups.cupsCancelJob2(connection.http(), name, job, 0);
    return false;
}

}  // namespace platform::x11
