// A soak of the whole program in the simulation: thousands of random user actions (keys,
// clicks, drags, wheel notches, the palette opened, used and closed, the toolbar's
// buttons, the settings dialog and the tray, captures started and ended, saves), and
// after every action the promises that hold whatever the user did: the hotkey timer runs
// exactly when no capture is open, the cursor is free then, no window is left behind,
// the settings file is always whole and no saved picture ever disappears or changes
// (unless the user said yes to the deletion of its folder).
//
// The seed is printed; INKVEIL_SOAK_SEED chooses it (a fixed one by default, so that a
// run of the whole suite is the same every time; any other seed explores further) and
// INKVEIL_SOAK_ACTIONS sets the number of actions (10000 by default). A failure names the seed, the action's number and the
// actions that led to it.

#include "../support/capture_fixture.h"

#include "controls/controls.h"
#include "files/bmp.h"
#include "palette/form4.h"
#include "platform/windows.h"
#include "toolbar/toolbar_controls.h"
#include "toolbar/toolbar_pictures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace capture {
namespace {

// The seed of the suite's own run; seeds 1 to 13 and others passed when the soak was written.
constexpr uint64_t DefaultSeed = 3;

// Small, so that the capture's full-screen copies are cheap, yet large enough for the
// palette (194 x 308 pixels) to fit.
const QSize SoakScreen(400, 320);

// A number from the environment: nullopt when unset, fails the test when malformed.
std::optional<unsigned long long> numberFromEnvironment(const char *name)
{
    const char *text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    char *end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (*end != '\0') {
        ADD_FAILURE() << name << " is not a number: " << text;
        return std::nullopt;
    }
    return value;
}

// splitmix64: the same sequence from a seed on every machine and library.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % uint64_t(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool percent(int chance) { return below(100) < chance; }
    template <class T>
    const T &pick(const std::vector<T> &items) { return items[size_t(below(int(items.size())))]; }

private:
    uint64_t m_state;
};

// What identifies a file's bytes without reading them: a write changes the modification
// and status-change times, and no program can set the latter back; a replacement changes
// the inode.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    long long changedNs = 0;
    bool operator==(const FileStamp &) const = default;
};

std::optional<FileStamp> stampOf(const QByteArray &path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size,
                     info.st_mtim.tv_sec * 1000000000ll + info.st_mtim.tv_nsec,
                     info.st_ctim.tv_sec * 1000000000ll + info.st_ctim.tv_nsec};
}

QByteArray hashOf(const QByteArray &path)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

int windowsUnder(HWND window)
{
    int count = 1;
    for (HWND child : window->children)
        count += windowsUnder(child);
    return count;
}

class SoakTest : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        setScreenSize(SoakScreen);
        sim().setDesktop(patterned(SoakScreen, 3));
        // Pictures from an earlier session, which must survive the soak as well.
        ASSERT_TRUE(QDir(programFolder()).mkpath(QStringLiteral("PicSave")));
        for (int seed : {1, 2}) {
            const std::optional<QByteArray> bytes = bmp::encode(patterned(QSize(64 + seed, 48), seed));
            ASSERT_TRUE(bytes.has_value());
            QFile file(programFolder() + QStringLiteral("/PicSave/2023_0101_0000_0%1.bmp").arg(seed));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(*bytes), bytes->size());
        }
        startProgram({{LineShowMainAtStartup, 1}, {LineHotkeyHome, 1}});
        m_originalSettings = settingsContent();
        ASSERT_FALSE(sim().trayIcons.empty());
        m_trayIcon = sim().trayIcons.begin()->first;
    }

    // ---- Actions ------------------------------------------------------------------------

    QPoint anywhere() { return {m_random.below(SoakScreen.width()), m_random.below(SoakScreen.height())}; }

    QPoint inside(QRect rect)
    {
        return {rect.left() + m_random.below(std::max(1, rect.width())),
                rect.top() + m_random.below(std::max(1, rect.height()))};
    }

    static QRect screenRectOf(HWND window)
    {
        return windows::isWindow(window) ? windows::screenRect(window) : QRect();
    }

    void pause() { sim().advance(m_random.pick(std::vector<int>{0, 20, 40, 60, 100, 200, 500})); }

    void click(QPoint at, int button, bool twice = false)
    {
        sim().mouseMove(at);
        sim().settle();
        for (int press = 0; press < (twice ? 2 : 1); ++press) {
            sim().mouseDown(button);
            sim().mouseUp(button);
        }
        pause();
    }

    // The press, the moves and the release are scripted in time, so that a move loop the
    // press starts (a window dragged by its body) sees them as it runs.
    void drag(QPoint from, int button, int steps)
    {
        sim().mouseMove(from);
        sim().settle();
        sim().mouseDown(button);
        int at = 0;
        for (int step = 0; step < steps; ++step) {
            at += m_random.between(5, 60);
            const QPoint to = anywhere();
            sim().schedule(at, [this, to] { sim().mouseMove(to); });
        }
        at += m_random.between(5, 60);
        sim().schedule(at, [this, button] { sim().mouseUp(button); });
        sim().advance(at + m_random.between(0, 100));
    }

    void tap(int key, bool withShift = false)
    {
        if (withShift)
            sim().keyDown(VK_SHIFT);
        sim().tapKey(key);
        if (withShift)
            sim().keyUp(VK_SHIFT);
        pause();
    }

    void hold(int key, int ms)
    {
        sim().keyDown(key);
        sim().advance(ms);
        sim().keyUp(key);
        pause();
    }

    std::string keyName(int key)
    {
        if (key >= VK_F1 && key <= VK_F1 + 9)
            return "F" + std::to_string(key - VK_F1 + 1);
        if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
            return std::string(1, char(key));
        switch (key) {
        case VK_HOME: return "Home";
        case VK_ESCAPE: return "Escape";
        case VK_CONTROL: return "Ctrl";
        case VK_OEM_MINUS: return "minus";
        case VK_PRIOR: return "PageUp";
        case VK_NEXT: return "PageDown";
        case VK_LEFT: return "Left";
        case VK_RIGHT: return "Right";
        case VK_UP: return "Up";
        case VK_DOWN: return "Down";
        default: return "vk" + std::to_string(key);
        }
    }

    static std::string pointText(QPoint p)
    {
        return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
    }

    std::vector<int> keys()
    {
        std::vector<int> all = {VK_HOME, VK_ESCAPE, VK_CONTROL, VK_OEM_MINUS, 'Q', 'W', 'E',
                                VK_PRIOR, VK_NEXT, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
        for (int f = 0; f < 10; ++f)
            all.push_back(VK_F1 + f);
        for (char digit = '0'; digit <= '9'; ++digit)
            all.push_back(digit);
        return all;
    }

    std::vector<controls::Control *> paletteCommands()
    {
        Form4 &p = palette();
        std::vector<controls::Control *> all = {
            p.Pic終了, p.Picばつ, p.クローズ, p.黒, p.灰, p.白, p.赤, p.緑, p.青, p.黄, p.マゼンタ,
            p.シアン, p.オレンジ, p.茶, p.ポイント小, p.ポイント中, p.ポイント大, p.AlphaBlend,
            p.セーブBF1, p.セーブBF2, p.セーブBF3, p.ロードBF1, p.ロードBF2, p.ロードBF3, p.PicSave,
            p.左PicSaveLoad, p.右PicSaveLoad, p.プリントアウト, p.回転, p.マーカー, p.直線, p.四角,
            p.楕円, p.塗りつぶし, p.消しゴム, p.ドット, p.カット, p.カットセーブ, p.スライドショー,
            p.Label2[3]};
        std::erase(all, nullptr);
        return all;
    }

    // One random action, chosen with weights that suit the state the program is in, so
    // that captures last a while and the palette gets used. Returns what it did.
    std::string act()
    {
        const bool inCapture = capturing();
        const bool inPalette = paletteOpen();
        struct Choice {
            int weight;
            std::function<std::string()> run;
        };
        std::vector<Choice> choices;
        const auto add = [&](int weight, std::function<std::string()> run) {
            if (weight > 0)
                choices.push_back({weight, std::move(run)});
        };

        add(inCapture ? 30 : 12, [&] {
            const int key = m_random.pick(keys());
            const bool shift = m_random.percent(15);
            tap(key, shift);
            return std::string("tap ") + (shift ? "Shift+" : "") + keyName(key);
        });
        add(inCapture ? 4 : 1, [&] {
            const int key = m_random.pick(std::vector<int>{VK_PRIOR, VK_NEXT, VK_LEFT, VK_RIGHT,
                                                           VK_UP, VK_DOWN, VK_CONTROL, VK_ESCAPE});
            const int ms = m_random.between(10, 1200);
            hold(key, ms);
            return "hold " + keyName(key) + " " + std::to_string(ms) + " ms";
        });
        add(inCapture ? 12 : 6, [&] {
            const int button = m_random.pick(std::vector<int>{1, 1, 1, 2, 4});
            const QPoint at = anywhere();
            click(at, button);
            return "click " + std::to_string(button) + " at " + pointText(at);
        });
        add(2, [&] {
            const QPoint at = anywhere();
            sim().mouseMove(at);
            sim().settle();
            sim().mouseDown(1);
            sim().mouseDown(2);
            sim().mouseUp(2);
            sim().mouseUp(1);
            pause();
            return "both buttons at " + pointText(at);
        });
        add(inCapture ? 20 : 4, [&] {
            const QPoint from = anywhere();
            const int button = m_random.percent(85) ? 1 : 2;
            const int steps = m_random.between(1, 6);
            drag(from, button, steps);
            return "drag " + std::to_string(button) + " from " + pointText(from) + " in "
                + std::to_string(steps) + " moves";
        });
        add(inCapture && !inPalette ? 5 : 0, [&] {
            tap(VK_F1 + 8);
            const QPoint from = anywhere();
            drag(from, 1, m_random.between(1, 3));
            return "cut-save drag from " + pointText(from);
        });
        add(inCapture ? 8 : 3, [&] {
            const QPoint at = anywhere();
            const int notches = m_random.between(1, 3) * (m_random.percent(50) ? 1 : -1);
            sim().mouseMove(at);
            sim().settle();
            for (int n = 0; n < std::abs(notches); ++n)
                sim().wheel(notches > 0 ? 120 : -120);
            pause();
            return std::to_string(notches) + " wheel notches at " + pointText(at);
        });
        add(inCapture && !inPalette ? 6 : 1, [&] {
            sim().mouseMove({0, 0});
            const int ms = m_random.between(20, 600);
            sim().advance(ms);
            return "cursor to the origin for " + std::to_string(ms) + " ms";
        });
        add(3, [&] {
            const QPoint at = anywhere();
            sim().mouseMove(at);
            pause();
            return "move to " + pointText(at);
        });
        add(2, [&] {
            const int ms = m_random.between(300, 3000);
            sim().advance(ms);
            return "wait " + std::to_string(ms) + " ms";
        });
        add(inCapture ? 0 : 10, [&] {
            sim().tapKey(VK_HOME);
            sim().advance(m_random.between(20, 200));
            return std::string("Home");
        });
        // The toolbar's buttons: a click at the point where each lies, whatever shows there.
        if (forms::Form1 && toolbar().マーカー) {
            add(inCapture ? 2 : 25, [&] {
                controls::CommandButton *const buttons[] = {toolbar().マーカー, toolbar().バッファ1,
                                                           toolbar().バッファ2, toolbar().バッファ3,
                                                           toolbar().ホワイトボード, toolbar().設定};
                const char *const names[] = {"marker", "buffer 1", "buffer 2", "buffer 3",
                                             "whiteboard", "settings"};
                const int index = m_random.below(6);
                const bool rightHeld = m_random.percent(30);
                const QPoint at = inside(screenRectOf(buttons[index]->hWnd()));
                if (rightHeld) {
                    sim().mouseMove({SoakScreen.width() - 2, SoakScreen.height() - 2});
                    sim().mouseDown(2);
                }
                click(at, 1);
                if (rightHeld) {
                    sim().mouseUp(2);
                    sim().advance(m_random.between(0, 500));
                }
                return std::string("toolbar ") + names[index] + (rightHeld ? " with the right button" : "")
                    + " at " + pointText(at);
            });
            add(inCapture ? 0 : 3, [&] {
                const QRect bar = toolbar::titleBarRect().translated(screenRectOf(toolbar().hWnd()).topLeft());
                const QPoint from = inside(bar.adjusted(0, 0, -bar.width() / 4, 0));
                drag(from, 1, m_random.between(1, 3));
                return "toolbar title drag from " + pointText(from);
            });
            add(inCapture ? 0 : 1, [&] {
                const QPoint at =
                    toolbar::closeBoxRect().translated(screenRectOf(toolbar().hWnd()).topLeft()).center();
                click(at, 1);
                return "toolbar close box at " + pointText(at);
            });
        }
        // The tray lies under the full-screen canvas during a capture.
        add(inCapture ? 0 : 4, [&] {
            sim().trayMouse(m_trayIcon, 513);
            pause();
            return std::string("tray left click");
        });
        add(inCapture ? 0 : 2, [&] {
            // Show, hide, the separator or nothing; never the exit.
            const int item = m_random.between(-1, 2);
            sim().queuePopupChoice(item);
            sim().trayMouse(m_trayIcon, 517);
            pause();
            return "tray menu item " + std::to_string(item);
        });
        if (inPalette) {
            add(25, [&] {
                const std::vector<controls::Control *> commands = paletteCommands();
                controls::Control *command = m_random.pick(commands);
                // Read before the click, which may take the palette and its controls away.
                const std::string name = command->objectName().toStdString();
                const QPoint at = inside(screenRectOf(command->hWnd()));
                const bool twice = m_random.percent(10);
                click(at, 1, twice);
                return std::string(twice ? "double-click" : "click") + " palette " + name + " at "
                    + pointText(at);
            });
            add(15, [&] {
                const QPoint at = inside(screenRectOf(palette().hWnd()));
                const bool twice = m_random.percent(10);
                click(at, m_random.percent(90) ? 1 : 2, twice);
                return std::string(twice ? "double-click" : "click") + " in the palette at "
                    + pointText(at);
            });
            add(4, [&] {
                const QPoint from = inside(screenRectOf(palette().hWnd()));
                drag(from, 1, m_random.between(1, 3));
                return "drag in the palette from " + pointText(from);
            });
        }

        if (forms::Form5 && forms::Form5->isLoaded() && forms::Form5->Visible()) {
            const HWND dialog = forms::Form5->hWnd();
            add(15, [&, dialog] {
                // One of the dialog's controls on the tab shown, by its place.
                std::vector<HWND> shown;
                const std::function<void(HWND)> collect = [&](HWND window) {
                    for (HWND child : window->children)
                        if (child->visible) {
                            shown.push_back(child);
                            collect(child);
                        }
                };
                collect(dialog);
                if (shown.empty())
                    return std::string("no control in the dialog");
                const HWND control = m_random.pick(shown);
                const std::string name = control->debugName.toStdString();
                const QPoint at = inside(screenRectOf(control));
                click(at, 1, m_random.percent(5));
                return "click dialog " + name + " at " + pointText(at);
            });
            add(5, [&, dialog] {
                const QPoint at = inside(screenRectOf(dialog));
                click(at, m_random.percent(90) ? 1 : 2);
                return "click in the dialog at " + pointText(at);
            });
        }

        int total = 0;
        for (const Choice &choice : choices)
            total += choice.weight;
        int roll = m_random.below(total);
        for (const Choice &choice : choices) {
            if (roll < choice.weight)
                return choice.run();
            roll -= choice.weight;
        }
        return {};
    }

    // ---- Invariants ---------------------------------------------------------------------

    // Empty when every promise holds, else what broke.
    std::string brokenPromise()
    {
        std::ostringstream broken;
        if (sim().hasExited())
            broken << "the program ended; ";
        if (forms::Form1 == nullptr)
            return broken.str() + "the toolbar is gone";

        const bool inCapture = capturing();
        if (toolbar().Timer1.Enabled() == inCapture)
            broken << "the hotkey timer is " << (inCapture ? "on during" : "off without")
                   << " a capture; ";
        if (sim().confinement && !inCapture)
            broken << "the cursor is confined with no capture open; ";
        if (sim().confinement && !paletteOpen())
            broken << "the cursor is confined with no palette open; ";
        if (paletteOpen() && !inCapture)
            broken << "the palette is open with no capture; ";
        if (!inCapture && toolbar().Visible() != (shared.MainFormHidden == 0))
            broken << "the toolbar is " << (toolbar().Visible() ? "shown" : "hidden")
                   << " between captures against MainFormHidden " << shared.MainFormHidden << "; ";
        if (forms::Form2 && !forms::Form2->isLoaded())
            broken << "an unloaded canvas is kept; ";
        if (forms::Form4 && !forms::Form4->isLoaded())
            broken << "an unloaded palette is kept; ";

        broken << windowLeaks();
        broken << settingsFault();
        // The boxes first: a deletion the user confirmed there takes its pictures along.
        broken << messageFaults();
        broken << pictureFaults();
        return broken.str();
    }

    // Every top-level window belongs to a loaded form, and each form always has as many
    // windows as the first time it was seen.
    std::string windowLeaks()
    {
        std::ostringstream broken;
        const std::pair<const char *, Form *> loadable[] = {
            {"Form1", forms::Form1},
            {"Form3", forms::storeExists() ? &forms::store() : nullptr},
            {"Form2", forms::Form2},
            {"Form4", forms::Form4},
            {"Form5", forms::Form5},
        };
        std::set<uintptr_t> owned;
        for (const auto &[name, form] : loadable) {
            if (form == nullptr || !form->isLoaded())
                continue;
            const HWND window = form->hWnd();
            owned.insert(window.value());
            const int count = windowsUnder(window);
            const auto [known, first] = m_windowsPerForm.emplace(name, count);
            if (!first && known->second != count)
                broken << name << " has " << count << " windows instead of " << known->second << "; ";
        }
        for (HWND window : windows::stackingOrder())
            if (!owned.count(window.value()))
                broken << "window " << window->debugName.toStdString() << " of no loaded form; ";
        if (windows::stackingOrder().size() != owned.size())
            broken << windows::stackingOrder().size() << " top-level windows for " << owned.size()
                   << " loaded forms; ";
        return broken.str();
    }

    // The settings file is the one written before the start, or 25 whole numbers; nothing
    // else is ever left in the program folder.
    std::string settingsFault()
    {
        std::ostringstream broken;
        const QByteArray content = settingsContent();
        if (content != m_originalSettings) {
            static const QRegularExpression whole(QStringLiteral("\\A(-?[0-9]+\\r\\n){25}\\z"));
            if (!whole.match(QString::fromLatin1(content)).hasMatch())
                broken << "the settings file is not whole: \"" << content.left(200).toStdString() << "\"; ";
        }
        for (const QString &entry : programFolderEntries())
            if (entry != QLatin1String("Veilpen.ini") && entry != QLatin1String("PicSave")
                && entry != QLatin1String("CutSave"))
                broken << "a stray " << entry.toStdString() << " in the program folder; ";
        return broken.str();
    }

    // Every picture seen stays as it was; a new one is a whole picture; no temporary stays.
    // The folders are read with readdir and the files checked by their stamps, which
    // keeps a check of some thousand pictures after every action cheap.
    std::string pictureFaults()
    {
        std::ostringstream broken;
        for (const char *folderName : {"PicSave", "CutSave"}) {
            const QByteArray folder = QFile::encodeName(programFolder()) + '/' + folderName;
            DIR *listing = ::opendir(folder.constData());
            if (listing == nullptr)
                continue;
            while (const dirent *entry = ::readdir(listing)) {
                const QByteArray name(entry->d_name);
                if (name == "." || name == "..")
                    continue;
                const QString key = QLatin1String(folderName) + QLatin1Char('/') + QFile::decodeName(name);
                if (m_pictures.count(key))
                    continue;
                const QByteArray path = folder + '/' + name;
                if (!name.endsWith(".bmp") || name.startsWith('.'))
                    broken << "a stray " << key.toStdString() << "; ";
                else if (!bmp::load(QFile::decodeName(path)))
                    broken << "the new " << key.toStdString() << " is no whole picture; ";
                if (const std::optional<FileStamp> stamp = stampOf(path))
                    m_pictures[key] = {path, *stamp, hashOf(path)};
            }
            ::closedir(listing);
        }
        for (const auto &[key, known] : m_pictures) {
            const std::optional<FileStamp> stamp = stampOf(known.path);
            if (!stamp)
                broken << key.toStdString() << " disappeared; ";
            else if (*stamp != known.stamp)
                broken << key.toStdString() << " changed; ";
        }
        return broken.str();
    }

    // The boxes of an empty buffer and of the settings dialog's folder commands are
    // expected; any other (a save that failed) is a fault. A folder deleted after the user
    // said yes is gone with its pictures, with the box that says so.
    std::string messageFaults()
    {
        using Answer = platform::SimBackend::Answer;
        std::ostringstream broken;
        static const QRegularExpression expected(QStringLiteral(
            "\\ABuffer №[123] is Empty\\.\\z|\\A\\\\(PicSave|CutSave)フォルダを削除しま(すかか？|した)\\z"
            "|\\A\\\\CutSaveフォルダにあるファイルを \\\\PicSaveフォルダへコピーしますか？\\z"));
        static const QRegularExpression deletion(QStringLiteral("\\A\\\\(PicSave|CutSave)フォルダを削除しますかか？\\z"));
        const auto &boxes = sim().messageBoxes;
        for (size_t index = 0; index < boxes.size(); ++index) {
            const auto &box = boxes[index];
            const bool queued = index < size_t(m_queuedAnswers);
            const Answer answer = queued ? m_queuedAnswer
                : box.buttons == platform::SimBackend::Buttons::YesNo ? Answer::Yes : Answer::Ok;
            if (!expected.match(box.text).hasMatch())
                broken << "message box \"" << box.text.toStdString() << "\"; ";
            const QRegularExpressionMatch asked = deletion.match(box.text);
            if (!asked.hasMatch() || answer != Answer::Yes)
                continue;
            const QString folder = asked.captured(1);
            std::erase_if(m_pictures, [&](const auto &picture) {
                return picture.first.startsWith(folder + QLatin1Char('/'));
            });
            ++m_deletions;
            if (QFileInfo::exists(programFolder() + QLatin1Char('/') + folder))
                broken << folder.toStdString() << " is still there after the user said yes to its deletion; ";
        }
        m_queuedAnswers = std::max(0, m_queuedAnswers - int(boxes.size()));
        return broken.str();
    }

    // One answer waits for the next box at any time: mostly no, so that the folders
    // the settings dialog deletes on a yes keep their pictures for a while.
    void queueAnswer()
    {
        if (m_queuedAnswers > 0)
            return;
        using Answer = platform::SimBackend::Answer;
        m_queuedAnswer = m_random.percent(20) ? Answer::Yes : Answer::No;
        sim().queueMessageBoxAnswer(m_queuedAnswer);
        m_queuedAnswers = 1;
    }

    // The records the simulation keeps of each request grow without end; they are read
    // (the message boxes) or not needed, and dropped after every action.
    void dropRecords()
    {
        sim().messageBoxes.clear();
        sim().printedPages.clear();
        sim().popupMenus.clear();
        sim().confinementHistory.clear();
        sim().focusedWindows.clear();
        sim().sentKeys.clear();
        sim().inputMethodDisplay.clear();
        sim().startedPrograms.clear();
        sim().openedLocations.clear();
    }

    Random m_random{0};
    int m_queuedAnswers = 0;  // not yet taken by a box
    platform::SimBackend::Answer m_queuedAnswer = platform::SimBackend::Answer::No;
    int m_deletions = 0;
    QByteArray m_originalSettings;
    int m_trayIcon = 0;
    std::map<std::string, int> m_windowsPerForm;
    struct KnownPicture {
        QByteArray path;
        FileStamp stamp;
        QByteArray hash;
    };
    std::map<QString, KnownPicture> m_pictures;
};

TEST_F(SoakTest, RandomActionsKeepEveryPromise)
{
    const uint64_t seed =
        numberFromEnvironment("INKVEIL_SOAK_SEED").value_or(DefaultSeed);
    const unsigned long long actions = numberFromEnvironment("INKVEIL_SOAK_ACTIONS").value_or(10000);
    std::cout << "soak: INKVEIL_SOAK_SEED=" << seed << " INKVEIL_SOAK_ACTIONS=" << actions << std::endl;
    RecordProperty("seed", std::to_string(seed));
    m_random = Random(seed);

    ASSERT_EQ(brokenPromise(), "") << "before any action";
    std::deque<std::string> recent;
    int captures = 0;
    int palettes = 0;
    for (unsigned long long number = 1; number <= actions; ++number) {
        const bool wasCapturing = capturing();
        const bool hadPalette = paletteOpen();
        queueAnswer();
        const std::string action = act();
        captures += !wasCapturing && capturing();
        palettes += !hadPalette && paletteOpen();
        recent.push_back(action);
        if (recent.size() > 25)
            recent.pop_front();
        const std::string broken = brokenPromise();
        dropRecords();
        if (!broken.empty()) {
            std::ostringstream led;
            for (const std::string &step : recent)
                led << "\n  " << step;
            FAIL() << "INKVEIL_SOAK_SEED=" << seed << " INKVEIL_SOAK_ACTIONS=" << number
                   << " ends at the action that broke a promise (" << action << "): " << broken
                   << "\nthe last actions:" << led.str();
        }
    }

    // Every picture's bytes, read again.
    for (const auto &[key, known] : m_pictures)
        EXPECT_EQ(hashOf(known.path), known.hash) << key.toStdString();
    const auto cuts = std::count_if(m_pictures.begin(), m_pictures.end(), [](const auto &picture) {
        return picture.first.startsWith(QLatin1String("CutSave/"));
    });
    std::cout << "soak: " << captures << " captures, " << palettes << " palettes opened, "
              << m_pictures.size() - cuts << " pictures in PicSave and " << cuts << " in CutSave, "
              << m_deletions << " folders deleted" << std::endl;
}

}  // namespace
}  // namespace capture
