// Talking to the print system (CUPS) over a connection of our own whose every wait has a
// deadline. The toolkit's printer support asks libcups on its shared connection, which
// waits without limit for a scheduler that accepts and never answers, and it reports
// nothing when the scheduler refuses a job; both matter while a capture holds the
// screen, the keyboard and the mouse.

#include "platform/x11/x11_printing.h"

#include <QElapsedTimer>

#include <cups/cups.h>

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

QString serverName()
{
    return QString::fromUtf8(cupsServer());
}

// A connection to the scheduler that gives up once PrintSystemTimeoutMs have passed
// since it was opened.
class PrintSystemConnection {
public:
    explicit PrintSystemConnection(QString &why)
    {
        m_clock.start();
        // No password is ever asked for: the default asks on the controlling terminal
        // and would wait there for ever.
        cupsSetPasswordCB2([](const char *, http_t *, const char *, const char *, void *)
                               -> const char * { return nullptr; },
                           nullptr);
        // The connection starts plain so that its time-out applies before any
        // encryption is negotiated; encryption the configuration asks for follows.
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                              HTTP_ENCRYPTION_IF_REQUESTED, 1, PrintSystemTimeoutMs, nullptr);
        if (!m_http) {
            why = printFailureReason(expired(), serverName(),
                                     QStringLiteral("no print system answers at %1").arg(serverName()),
                                     QString());
            return;
        }
        httpSetTimeout(m_http, WaitStepSeconds, &PrintSystemConnection::keepWaiting, this);
        const http_encryption_t encryption = cupsEncryption();
        if ((encryption == HTTP_ENCRYPTION_REQUIRED || encryption == HTTP_ENCRYPTION_ALWAYS)
            && httpEncryption(m_http, encryption) != 0) {
            why = failure(QStringLiteral("no encrypted connection to the print system at %1")
                              .arg(serverName()));
            httpClose(m_http);
            m_http = nullptr;
        }
    }
    ~PrintSystemConnection()
    {
        if (m_http)
            httpClose(m_http);
    }
    PrintSystemConnection(const PrintSystemConnection &) = delete;
    PrintSystemConnection &operator=(const PrintSystemConnection &) = delete;

    http_t *http() const { return m_http; }
    bool expired() const { return m_timedOut || m_clock.elapsed() >= PrintSystemTimeoutMs; }
    // The reason for the step that just failed, with libcups' last message.
    QString failure(const QString &context) const
    {
        return printFailureReason(expired(), serverName(), context,
                                  QString::fromUtf8(cupsLastErrorString()));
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
    void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};
struct IppFree {
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};

int integerIn(ipp_t *collection, const char *name)
{
    ipp_attribute_t *attribute = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    return attribute ? ippGetInteger(attribute, 0) : -1;
}

// The papers the destination lists with their margins (its media-col-database); none
// when it lists nothing, as a raw queue does. False only when the scheduler did not
// answer in time.
bool askMedia(PrintSystemConnection &connection, const QByteArray &name,
              std::vector<PrinterMedia> &media)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                     ippPort(), "/printers/%s", name.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "media-col-database");
    const std::unique_ptr<ipp_t, IppFree> response(cupsDoRequest(connection.http(), request, "/"));
    if (!response)
        return !connection.expired();
    ipp_attribute_t *database =
        ippFindAttribute(response.get(), "media-col-database", IPP_TAG_BEGIN_COLLECTION);
    for (int i = 0; database && i < ippGetCount(database); ++i) {
        ipp_t *entry = ippGetCollection(database, i);
        ipp_attribute_t *size = ippFindAttribute(entry, "media-size", IPP_TAG_BEGIN_COLLECTION);
        if (!size)
            continue;
        ipp_t *dimensions = ippGetCollection(size, 0);
        // A custom size gives ranges instead of numbers; it is no A4.
        const PrinterMedia paper{integerIn(dimensions, "x-dimension"),
                                 integerIn(dimensions, "y-dimension"),
                                 integerIn(entry, "media-left-margin"),
                                 integerIn(entry, "media-right-margin"),
                                 integerIn(entry, "media-top-margin"),
                                 integerIn(entry, "media-bottom-margin")};
        if (paper.width > 0 && paper.height > 0 && paper.left >= 0 && paper.right >= 0
            && paper.top >= 0 && paper.bottom >= 0)
            media.push_back(paper);
    }
    return true;
}

std::unique_ptr<cups_dest_t, DestinationFree> askDefault(PrintSystemConnection &connection,
                                                         QString &why)
{
    std::unique_ptr<cups_dest_t, DestinationFree> dest(
        cupsGetNamedDest(connection.http(), nullptr, nullptr));
    if (!dest) {
        const ipp_status_t status = cupsLastError();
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
    PrintSystemConnection connection(why);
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
    PrintSystemConnection connection(why);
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
    optionCount = cupsAddOption("media", "iso_a4_210x297mm", optionCount, &options);
    if (landscape)
        optionCount = cupsAddOption("landscape", "true", optionCount, &options);
    for (const auto &[option, value] : destination.options)
        if (!cupsGetOption(option.constData(), optionCount, options))
            optionCount = cupsAddOption(option.constData(), value.constData(), optionCount, &options);
    const int job = cupsCreateJob(connection.http(), name, jobTitle.constData(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job <= 0) {
        why = connection.failure(QStringLiteral("the printer %1 refused the job").arg(printer));
        return false;
    }

    bool sent = cupsStartDocument(connection.http(), name, job, jobTitle.constData(),
                                  CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    for (qsizetype at = 0; sent && at < pdf.size(); at += WriteChunkBytes) {
        const size_t length = size_t(std::min(WriteChunkBytes, pdf.size() - at));
        sent = cupsWriteRequestData(connection.http(), pdf.constData() + at, length)
               == HTTP_STATUS_CONTINUE;
    }
    // The scheduler's verdict on the document comes with its last answer.
    const ipp_status_t status = cupsFinishDocument(connection.http(), name);
    if (sent && status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return true;
    why = connection.failure(QStringLiteral("the printer %1 did not take the page").arg(printer));
    // A job left without its document would wait in the queue; it goes, if the
    // scheduler still answers.
    if (!connection.expired())
        cupsCancelJob2(connection.http(), name, job, 0);
    return false;
}

}  // namespace platform::x11
