// Speed of the screen buffers and of the picture files, each beside the plain copy or
// write it is measured against:
//
// - BM_StoreBuffer: the toolbar's buffer button clicked with the right button held, in
//   the simulation (where the 300 ms pause runs on the virtual clock and takes no time):
//   the screen copied into ScreenBF2, the toolbar hidden and shown again. BM_ScreenMemcpy
//   copies the same number of bytes with memcpy.
// - BM_BmpEncode, BM_BmpEncodeWrite, BM_PlainWrite: a full-screen picture encoded, encoded
//   and written with write() into a new file of a folder in the page cache (no fsync), and
//   the same number of bytes written alone. BM_BmpSaveNewFile is the program's own way,
//   files::createNewFile, which flushes the file and its folder to the disk.
// - BM_CutSaveRelease: the release of an 800 x 600 cut-save drag on a 1920 x 1080 screen,
//   through the canvas's real mouse handler, until the file is written and closed.
//
// The argument is the screen's width; the height is width * 9 / 16. The folders are made
// in TMPDIR (or /tmp): run with TMPDIR on a tmpfs, or on a disk, to see what the flush
// costs there.

#include "bench_support.h"
#include "../tests/support/canvas_session.h"
#include "../tests/support/sim_app.h"

#include "app/form3.h"
#include "app/forms_access.h"
#include "app/shared_state.h"
#include "canvas/form2.h"
#include "files/bmp.h"
#include "files/files.h"
#include "platform/forms.h"
#include "start.h"
#include "toolbar/form1.h"
#include "toolbar/toolbar_controls.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include "run_all.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using bench::screenOf;
using bench::texturedPicture;

// The program started in the simulation on a textured desktop, with the toolbar shown
// and the Home hotkey on.
class ProgramWorld {
public:
    explicit ProgramWorld(QSize screen) : m_app(screen)
    {
        shared = SharedState{};
        sim().setDesktop(texturedPicture(screen));
        QByteArray settings;
        for (int line = 1; line <= 25; ++line)
            settings += (line == 13 || line == 24 ? "1" : "0") + QByteArray("\r\n");
        QFile file(m_app.programFolder() + QStringLiteral("/Veilpen.ini"));
        if (!file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size())
            qFatal("%s: cannot write the settings file", __func__);
        file.close();
        Start::Main();
        sim().settle();
    }

    ~ProgramWorld()
    {
        forms::unloadAndDrop(forms::Form4);
        forms::unloadAndDrop(forms::Form2);
        delete std::exchange(forms::Form1, nullptr);
        forms::unloadStore();
        forms::releaseKeptForms();
        shared = SharedState{};
    }

    platform::SimBackend &sim() { return m_app.sim(); }
    QString programFolder() const { return m_app.programFolder(); }

    QPoint centreOf(HWND window)
    {
        RECT r{};
        GetWindowRect(window, &r);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

private:
    SimApp m_app;
};

void BM_StoreBuffer(benchmark::State &state)
{
    const QSize screen = screenOf(state.range(0));
    ProgramWorld world(screen);
    platform::SimBackend &sim = world.sim();
    const QPoint button = world.centreOf(forms::Form1->バッファ2->hWnd());
    for (auto _ : state) {
        state.PauseTiming();
        sim.mouseMove(QPoint(5, screen.height() - 5));
        sim.mouseDown(2);
        sim.mouseMove(button);
        sim.mouseDown(1);
        sim.settle();
        state.ResumeTiming();
        // The click: the store runs in the release's handler.
        sim.mouseUp(1);
        sim.settle();
        state.PauseTiming();
        sim.mouseUp(2);
        sim.settle();
        state.ResumeTiming();
    }
    if (shared.BufferFilled2 == 0)
        state.SkipWithError("the buffer was not stored");
    state.SetBytesProcessed(state.iterations() * int64_t(screen.width()) * screen.height() * 4);
}

void BM_ScreenMemcpy(benchmark::State &state)
{
    const QSize screen = screenOf(state.range(0));
    const size_t bytes = size_t(screen.width()) * size_t(screen.height()) * 4;
    const QImage source = texturedPicture(screen);
    std::vector<uchar> target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.constBits(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

// A folder of its own in TMPDIR, and new file names in it.
class Folder {
public:
    Folder()
    {
        if (!m_folder.isValid())
            qFatal("%s: cannot create a temporary folder", __func__);
    }
    QString path() const { return m_folder.path(); }
    QByteArray nextFile() { return QFile::encodeName(path() + QStringLiteral("/file-%1.bmp").arg(++m_count)); }
    // Every file made so far removed (outside the timed part).
    void empty()
    {
        QDir folder(path());
        for (const QString &name : folder.entryList(QDir::Files))
            folder.remove(name);
    }

private:
    QTemporaryDir m_folder;
    int m_count = 0;
};

// The bytes into a new file with write(), closed; no fsync.
void writeNewFile(const QByteArray &path, const char *data, size_t size)
{
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0)
        qFatal("%s: open failed", __func__);
    size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(file, data + done, size - done);
        if (written <= 0)
            qFatal("%s: write failed", __func__);
        done += size_t(written);
    }
    ::close(file);
}

// The files of a run are removed every so many iterations, so that the page cache does
// not fill up and the removal is not timed.
constexpr int FilesBetweenCleanUps = 16;

void BM_BmpEncode(benchmark::State &state)
{
    const QImage picture = texturedPicture(screenOf(state.range(0)));
    int64_t bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> encoded = bmp::encode(picture);
        benchmark::DoNotOptimize(encoded->constData());
        bytes += encoded->size();
    }
    state.SetBytesProcessed(bytes);
}

void BM_BmpEncodeWrite(benchmark::State &state)
{
    const QImage picture = texturedPicture(screenOf(state.range(0)));
    Folder folder;
    int files = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> encoded = bmp::encode(picture);
        writeNewFile(folder.nextFile(), encoded->constData(), size_t(encoded->size()));
        bytes += encoded->size();
        if (++files % FilesBetweenCleanUps == 0) {
            state.PauseTiming();
            folder.empty();
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(bytes);
}

void BM_PlainWrite(benchmark::State &state)
{
    const QImage picture = texturedPicture(screenOf(state.range(0)));
    const QByteArray encoded = *bmp::encode(picture);
    Folder folder;
    int files = 0;
    for (auto _ : state) {
        writeNewFile(folder.nextFile(), encoded.constData(), size_t(encoded.size()));
        if (++files % FilesBetweenCleanUps == 0) {
            state.PauseTiming();
            folder.empty();
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(state.iterations() * encoded.size());
}

void BM_BmpSaveNewFile(benchmark::State &state)
{
    const QImage picture = texturedPicture(screenOf(state.range(0)));
    Folder folder;
    int files = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> encoded = bmp::encode(picture);
        if (!files::createNewFile(folder.path(), QStringLiteral("picture"), QStringLiteral(".bmp"),
                                  *encoded))
            state.SkipWithError("createNewFile failed");
        // Each save takes the first name again, so that no search for a free one is timed.
        state.PauseTiming();
        folder.empty();
        state.ResumeTiming();
        ++files;
    }
}

void BM_CutSaveRelease(benchmark::State &state)
{
    const QSize screen = screenOf(state.range(0));
    ProgramWorld world(screen);
    platform::SimBackend &sim = world.sim();
    shared.SelectedMode = ModeCutSave;
    sim.tapKey(VK_HOME);
    sim.advance(20);
    if (!forms::Form2 || !forms::Form2->isLoaded()) {
        state.SkipWithError("no capture");
        return;
    }
    const QString cutSave = world.programFolder() + QStringLiteral("/CutSave");
    const QPoint from(400, 200), to(from + QPoint(800, 600));
    for (auto _ : state) {
        state.PauseTiming();
        canvas_session::moveTo(sim, from);
        canvas_session::press(sim);
        canvas_session::moveTo(sim, (from + to) / 2);
        canvas_session::moveTo(sim, to);
        state.ResumeTiming();
        canvas_session::release(sim);
        state.PauseTiming();
        const QStringList saved = QDir(cutSave).entryList(QDir::Files);
        if (saved.size() != 1) {
            state.SkipWithError("the release did not save one file");
            break;
        }
        // The next save takes the same name again: the virtual clock stands still.
        QFile::remove(cutSave + QLatin1Char('/') + saved[0]);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_StoreBuffer)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenMemcpy)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpEncode)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpEncodeWrite)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpSaveNewFile)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutSaveRelease)->Arg(1920)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    SimApp::ensureApplication();
    return bench::main(argc, argv);
}
