/*
 * Gives a test program one temporary directory to live in and empties its folders before each
 * test. EnterSandbox comes first and points the environment into that directory; RunTests then
 * adds a listener that does the emptying and wraps each test in the two callbacks. Scratch paths
 * resolve through the same directory. ScopedDesktop writes where the redirected environment leads,
 * so it relies on EnterSandbox having run.
 */
#include "support/sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace kelo {
namespace {

constexpr std::pair<const char*, const char*> Folders[] = {{"HOME", "home"},
                                                           {"XDG_DATA_HOME", "data"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_RUNTIME_DIR", "run"},
                                                           {"TMPDIR", "tmp"}};
constexpr auto MachineFolder = "machine";

const QTemporaryDir& Sandbox()
{
    // Made on the first call and removed with its content at exit. EnterSandbox makes that call
    // before it sets TMPDIR, so the directory does not depend on a path inside itself.
    static const QTemporaryDir folder;
    return folder;
}

void EmptyFolder(const QString& path)
{
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    // The XDG rules want XDG_RUNTIME_DIR open to its owner alone, so every folder gets mode 0700.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

/// Copies all that the test has written to the folder that KELO_KEEP names, if any, as inputs for fuzzing.
void KeepFiles()
{
    const QString folder = qEnvironmentVariable("KELO_KEEP");
    for (QDirIterator files(Sandbox().path(), QDir::Files, QDirIterator::Subdirectories);
         !folder.isEmpty() && files.hasNext();) {
        const QFileInfo file = files.nextFileInfo();
        // The name comes from a hash of the content, and QFile::copy does not overwrite: equal
        // bytes with the same suffix are kept once, even across tests. The target folder must
        // exist already.
        QFile::copy(file.filePath(),
                    QString("%1/%2.%3").arg(folder).arg(qHash(BytesOf(file.filePath()))).arg(file.suffix()));
    }
}

class AroundEachTest : public testing::EmptyTestEventListener {
public:
    AroundEachTest(std::function<void()> setUp, std::function<void()> tearDown)
        : m_setUp(std::move(setUp)), m_tearDown(std::move(tearDown))
    {
    }

    void OnTestStart(const testing::TestInfo&) override
    {
        EmptySandbox();
        if (m_setUp)
            m_setUp();
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        if (m_tearDown)
            m_tearDown();
        // Runs behind the teardown, to catch what that writes too, and before the next test's
        // start empties the folders.
        KeepFiles();
    }

private:
    std::function<void()> m_setUp;
    std::function<void()> m_tearDown;
};

} // namespace

QString Scratch(const QString& name)
{
    return QDir::cleanPath(Sandbox().filePath("scratch/" + name));
}

QStringList EverythingInScratch()
{
    return QDir(Scratch()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QString WriteScratch(const QString& name, const QByteArray& content)
{
    QFile file(Scratch(name));
    // Makes the parents first, so a name such as "a/b.xml" works. A failed write fails the test
    // but does not stop it, and the path is returned all the same.
    QDir().mkpath(QFileInfo(file).path());
    EXPECT_TRUE(file.open(QFile::WriteOnly) && file.write(content) == content.size()) << name;
    return file.fileName();
}

QByteArray BytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
}

ScopedDesktop::ScopedDesktop() : m_dataDirs(qgetenv("XDG_DATA_DIRS"))
{
    // Must run before XDG_DATA_DIRS changes, since the search goes through that variable. The link
    // then keeps the file types visible.
    const QString types =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, "mime", QStandardPaths::LocateDirectory);
    const QString folder = Scratch("desktop");
    QDir().mkpath(folder);
    if (!types.isEmpty())
        QFile::link(types, folder + "/mime");
    qputenv("XDG_DATA_DIRS", folder.toLocal8Bit());
}

ScopedDesktop::~ScopedDesktop()
{
    // An unset variable and an empty one both read as empty here, and both end up unset.
    if (m_dataDirs.isEmpty())
        qunsetenv("XDG_DATA_DIRS");
    else
        qputenv("XDG_DATA_DIRS", m_dataDirs);
}

void ScopedDesktop::Associate(const QString& mimeType, const QString& program)
{
    // For "text/plain" the entry is "text-plain.desktop", and the list gets the line
    // "text/plain=text-plain.desktop;".
    const QString entry = QString(mimeType).replace('/', '-') + ".desktop";
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(applications);
    QFile desktop(applications + '/' + entry);
    EXPECT_TRUE(desktop.open(QFile::WriteOnly));
    desktop.write(("[Desktop Entry]\nType=Application\nExec=" + program + " %f\n").toUtf8());
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir().mkpath(config);
    QFile list(config + "/mimeapps.list");
    EXPECT_TRUE(list.open(QFile::WriteOnly | QFile::Append));
    // The file is opened for appending, so only the first association finds it empty and writes
    // the group's header.
    if (list.size() == 0)
        list.write("[Default Applications]\n");
    list.write((mimeType + '=' + entry + ";\n").toUtf8());
}

void EmptySandbox()
{
    for (const auto& [variable, name] : Folders)
        EmptyFolder(Sandbox().filePath(name));
    EmptyFolder(Scratch());
    EmptyFolder(Sandbox().filePath(MachineFolder));
}

void EnterSandbox()
{
    // The machine's settings, as the program reads them, are the sandbox's too.
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Sandbox().filePath(MachineFolder));
    EmptySandbox();
    for (const auto& [variable, name] : Folders)
        qputenv(variable, Sandbox().filePath(name).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test may reach the real login manager.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "disabled:");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

int RunTests(int argc, char** argv, std::function<void()> setUp, std::function<void()> tearDown)
{
    testing::InitGoogleMock(&argc, argv);
    // The listener list takes ownership of the object and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new AroundEachTest(std::move(setUp), std::move(tearDown)));
    return RUN_ALL_TESTS();
}

} // namespace kelo
