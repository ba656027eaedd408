/*
 * Checks how settings are read from a property list file, kept in memory and saved again. Python's
 * plistlib writes the input files and reads back the results, so the program's own parser is not
 * its own judge. The fixture empties the configuration folder around each test and counts writes
 * through a subclass of the file class. Parameterised suites then run the same checks over XML and
 * binary input and over the different save methods. The last tests exercise the dictionary and the
 * enumeration lookups without the fixture.
 */
#include "core/ConfigDatas/Config.h"
#include "core/ConfigDatas/PropertyListDictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace peliko {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Python's plistlib stands for every other program that reads or writes the
// file. Starting Python is slow, so each call does the work for many files.
QStringList python(const QString& script, const QStringList& arguments) {
    // The script and its arguments are passed as separate process arguments, so no shell quoting
    // applies to the literals. A failed or slow run is reported with Python's error text, yet the
    // function still returns what output there was. Output that ends in a newline leaves an empty
    // last element after the split.
    QProcess process;
    process.start(QStringLiteral("python3"), QStringList{QStringLiteral("-S"), QStringLiteral("-c"), script} + arguments);
    const bool finished = process.waitForFinished(60000);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(finished && process.exitCode() == 0) << errors.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
}

// The literal is evaluated by Python, so it may use expressions such as 2**63 - 1 that JSON or C++
// could not spell.
struct PythonFile {
    QString path;
    // A Python dictionary literal.
    QString literal;
    // Left out of an initialiser, this gives an XML file.
    bool binary = false;
};

// Passes three arguments per file, path, literal and form, which the script takes back in steps of
// three. Two files thus make six arguments, read at positions 1 and 4. The target folder must
// exist already, because Python's open does not create it.
void writeWithPython(const QList<PythonFile>& files) {
    QStringList arguments;
    for (const PythonFile& file : files) {
        arguments << file.path << file.literal << (file.binary ? QStringLiteral("binary") : QStringLiteral("xml"));
    }
    // datetime is imported for the literals, not for the script itself: eval sees the script's
    // names, so a literal can call datetime.datetime.
    python(QStringLiteral("import plistlib, sys, datetime\n"
                          "for i in range(1, len(sys.argv), 3):\n"
                          "    path, literal, form = sys.argv[i:i + 3]\n"
                          "    fmt = plistlib.FMT_BINARY if form == 'binary' else plistlib.FMT_XML\n"
                          "    open(path, 'wb').write(plistlib.dumps(eval(literal), fmt=fmt))\n"),
           arguments);
}

// Each file's keys as "key=type:value", sorted, as plistlib reads them.
QList<QStringList> describeWithPython(const QStringList& paths) {
    // The bool test must come before the int test, since a Python bool is also an int and True
    // would be described as int:True. Carriage returns and newlines inside strings are written as
    // backslash sequences, so that one key stays on one output line and the difference between the
    // two remains visible.
    const QStringList lines =
        python(QStringLiteral("import plistlib, sys\n"
                              "def t(v):\n"
                              "    if isinstance(v, bool): return 'bool:' + str(v)\n"
                              "    if isinstance(v, int): return 'int:' + str(v)\n"
                              "    if isinstance(v, str): return 'str:' + v.replace('\\r', '\\\\r').replace('\\n', '\\\\n')\n"
                              "    return type(v).__name__ + ':' + repr(v)\n"
                              "for path in sys.argv[1:]:\n"
                              "    d = plistlib.load(open(path, 'rb'))\n"
                              "    for k in sorted(d): print(k + '=' + t(d[k]))\n"
                              "    print('--')\n"),
               paths);
    // Starts with one open list, and each "--" line closes it by opening the next. Two paths
    // therefore give three lists, the last of them empty, which is why one is removed after the
    // loop. A file with an empty dictionary still gets its own empty list, keeping results aligned
    // with the paths.
    QList<QStringList> files(1);
    for (const QString& line : lines) {
        if (line == QLatin1String("--")) {
            files.append(QStringList());
        } else if (!line.isEmpty()) {
            // Skipping empty lines drops the one left by the final newline.
            files.last() << line;
        }
    }
    files.removeLast();
    return files;
}

// value(0) gives an empty list when there is no first entry, where plain indexing would assert.
QStringList describeWithPython(const QString& path) { return describeWithPython(QStringList{path}).value(0); }

// Counts save attempts without changing what a save does. The counter is a reference owned by the
// fixture, so it can still be read after the CONFIG that owns this object is gone.
class CountingConfigFile final : public ConfigFile {
public:
    CountingConfigFile(const QString& path, int& writes) : ConfigFile(path), writes_(writes) {}

    void write(const PropertyListDictionary& dictionary) override {
        // Counting comes before the real write, so an attempt that stores nothing is counted too.
        ++writes_;
        ConfigFile::write(dictionary);
    }

private:
    int& writes_;
};

// Works on the standard configuration path, with the folder removed before and after each test so
// that no test sees another's files.
class ConfigTest : public testing::Test {
protected:
    void SetUp() override { QDir(folder()).removeRecursively(); }
    void TearDown() override {
        // One test puts a plain file where the folder belongs, and removeRecursively does not
        // delete a plain file. For an ordinary folder this call fails harmlessly and the next line
        // does the work.
        QFile::remove(folder());
        QDir(folder()).removeRecursively();
    }

    static QString path() { return ConfigFile::standardPath(); }
    static QString folder() { return QFileInfo(path()).absolutePath(); }

    // A file of the folder other than the configuration file itself.
    static QString sibling(const QString& name) { return folder() + QLatin1Char('/') + name; }

    // Each call builds a new CONFIG that reads the file afresh, which is how the tests imitate a
    // restart of the program. All of them add to the same counter.
    std::unique_ptr<CONFIG> load(const QString& at = path()) {
        return std::make_unique<CONFIG>(std::make_unique<CountingConfigFile>(at, writes_));
    }

    // The folder is made first because the Python script opens its files directly in it.
    void givenFiles(const QList<PythonFile>& files) {
        QDir().mkpath(folder());
        writeWithPython(files);
    }

    // Starts at 0 for each test, as GoogleTest builds a new fixture object every time. A test that
    // loops over several files resets it itself.
    int writes_ = 0;
};

// The full set of default values, shared by the tests for a missing file and for unusable files.
void expectDefaults(const CONFIG& config) {
    EXPECT_EQ(config.filmType(), FilmType::VexaFilm);
    EXPECT_EQ(config.imageQuality(), ImageQuality::Rich);
    EXPECT_EQ(config.printDirection(), "Landscape");
    EXPECT_EQ(config.logCollection(), AgreeLogCollection::Agree);
    EXPECT_EQ(config.region(), Region::Europe);
    EXPECT_EQ(config.fwRevision(), "f00f");
    EXPECT_EQ(config.cyanValue(), 0);
    EXPECT_EQ(config.magentaValue(), 0);
    EXPECT_EQ(config.yellowValue(), 0);
    EXPECT_EQ(config.brightnessValue(), 0);
    EXPECT_EQ(config.contrastValue(), 0);
    EXPECT_EQ(config.saturationValue(), 0);
    EXPECT_FALSE(config.isSaveSettingsChecked());
    EXPECT_EQ(config.driverVersion(), "1.0.0");
    EXPECT_FALSE(config.isPrintedDeviceConnected());
    EXPECT_TRUE(config.isProductLine());
    EXPECT_EQ(config.deviceFilterValue(), "PELIKO-P-A3");
    EXPECT_EQ(config.distinct_id(), "1234567890");
    EXPECT_EQ(config.bluetoothDeviceId(), "");
    EXPECT_EQ(config.buildVersion(), "1.0.0(0)");
}

TEST_F(ConfigTest, WithoutAFileEverySettingHasItsDefaultAndNothingIsCreated) {
    const auto config = load();
    expectDefaults(*config);
    EXPECT_TRUE(config->configDict().isEmpty());
    EXPECT_TRUE(config->plistPathURL().endsWith("/PELIKO-VEXA2/ConfigDatas.plist"));
    EXPECT_TRUE(config->plistPathURL().startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/"));
    // Constructing CONFIG and reading its settings must not create the folder; that is left to the
    // first save.
    EXPECT_FALSE(QFileInfo::exists(folder()));
    // Agrees with the default device filter checked in expectDefaults.
    EXPECT_EQ(PRINTER_VEXA(), "PELIKO-P-A3");
}

TEST_F(ConfigTest, FilesThatHoldNoUsableDictionaryGiveDefaultsAndAreReplacedByTheFirstSave) {
    // In order: no bytes, plain text, an array where a dictionary belongs, an empty dictionary,
    // and a binary header followed by two stray bytes. The explicit length 10 covers the 8 header
    // characters and those 2 bytes.
    const QList<QByteArray> contents{
        QByteArray(), QByteArray("not a property list"), QByteArray("<plist><array><integer>1</integer></array></plist>"),
        QByteArray("<plist><dict/></plist>"), QByteArray("bplist00\x01\x02", 10)};
    QDir().mkpath(folder());
    QStringList paths;
    for (const QByteArray& content : contents) {
        SCOPED_TRACE(content.toStdString());
        // The list size is taken before the new path is appended, so the names run from
        // broken0.plist to broken4.plist.
        paths << sibling(QStringLiteral("broken%1.plist").arg(paths.size()));
        QFile file(paths.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const auto config = load(paths.last());
        expectDefaults(*config);
        // Saving over the bad content must leave a file with the region alone. The check waits
        // until after the loop so that a single Python run reads all the files.
        config->writeRegion(1);
    }
    for (const QStringList& saved : describeWithPython(paths)) {
        EXPECT_THAT(saved, ElementsAre("region=int:1"));
    }
}

// The parameter tells whether plistlib writes the input as binary (true) or XML (false).
class ConfigFormats : public ConfigTest, public testing::WithParamInterface<bool> {};

TEST_P(ConfigFormats, ReadsEverySettingFromAFileThatPlistlibWrote) {
    // Apart from filmType, each value differs from its default, so a setting that was silently not
    // read would show up. The corrections include both limits, -50 and 50, and the device name has
    // letters outside ASCII to check the text encoding.
    givenFiles({{path(), R"py({"logCollection": 1, "filmType": "Vexa Film", "imageQuality": 1, "region": 2, "fwRevision": "a1b2",
                  "cyanValue": -50, "magentaValue": 50, "yellowValue": -3, "brightnessValue": 4, "contrastValue": -5,
                  "saturationValue": 6, "isSaveSettingsChecked": True, "isPrintedDeviceConnected": True,
                  "printDirection": "Portrait", "driverVersion": "2.1.0", "isProductLine": False,
                  "deviceFilterValue": "PELIKO-Q", "bluetoothDeviceId": "PELIKO-P-A3 Ünï", "distinct_id": "0F6C-77",
                  "buildVersion": "2.1.0(17)"})py",
                 GetParam()}});
    const auto config = load();
    EXPECT_EQ(config->logCollection(), AgreeLogCollection::Disagree);
    EXPECT_EQ(config->filmType(), FilmType::VexaFilm);
    EXPECT_EQ(config->imageQuality(), ImageQuality::Natural);
    EXPECT_EQ(config->region(), Region::Chinese);
    EXPECT_EQ(config->fwRevision(), "a1b2");
    EXPECT_EQ(config->cyanValue(), -50);
    EXPECT_EQ(config->magentaValue(), 50);
    EXPECT_EQ(config->yellowValue(), -3);
    EXPECT_EQ(config->brightnessValue(), 4);
    EXPECT_EQ(config->contrastValue(), -5);
    EXPECT_EQ(config->saturationValue(), 6);
    EXPECT_TRUE(config->isSaveSettingsChecked());
    EXPECT_TRUE(config->isPrintedDeviceConnected());
    EXPECT_EQ(config->printDirection(), "Portrait");
    EXPECT_EQ(config->driverVersion(), "2.1.0");
    EXPECT_FALSE(config->isProductLine());
    EXPECT_EQ(config->deviceFilterValue(), "PELIKO-Q");
    EXPECT_EQ(config->bluetoothDeviceId(), QString::fromUtf8("PELIKO-P-A3 Ünï"));
    EXPECT_EQ(config->distinct_id(), "0F6C-77");
    EXPECT_EQ(config->buildVersion(), "2.1.0(17)");
}

INSTANTIATE_TEST_SUITE_P(XmlAndBinary, ConfigFormats, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Xml"; });

// Each case stores one key and checks the one setting that depends on it.
TEST_F(ConfigTest, StoredValuesAreUsedOnlyWithTheMembersTypeAndRange) {
    struct Case {
        const char* literal;
        std::function<void(const CONFIG&)> check;
    };
    // A value of the wrong type gives the default: "5" and 3.0 are not integers, and 0 is not a
    // boolean, so isProductLine stays true. An enumeration number without a case also gives the
    // default, as with region 7. Corrections are instead limited to -50..50, so 51 reads as 50 and
    // 2**63 - 1 as 50 too. 2**64 - 1 does not fit a signed 64-bit integer and gives the default 0,
    // not the limit 50.
    const std::vector<Case> cases{
        {R"py({"cyanValue": "5"})py", [](auto& c) { EXPECT_EQ(c.cyanValue(), 0); }},
        {R"py({"cyanValue": 3.0})py", [](auto& c) { EXPECT_EQ(c.cyanValue(), 0); }},
        {R"py({"bluetoothDeviceId": 7})py", [](auto& c) { EXPECT_EQ(c.bluetoothDeviceId(), ""); }},
        {R"py({"fwRevision": True})py", [](auto& c) { EXPECT_EQ(c.fwRevision(), "f00f"); }},
        {R"py({"driverVersion": ["2"]})py", [](auto& c) { EXPECT_EQ(c.driverVersion(), "1.0.0"); }},
        {R"py({"isProductLine": 0})py", [](auto& c) { EXPECT_TRUE(c.isProductLine()); }},
        {R"py({"isProductLine": False})py", [](auto& c) { EXPECT_FALSE(c.isProductLine()); }},
        {R"py({"isSaveSettingsChecked": "true"})py", [](auto& c) { EXPECT_FALSE(c.isSaveSettingsChecked()); }},
        {R"py({"imageQuality": 5})py", [](auto& c) { EXPECT_EQ(c.imageQuality(), ImageQuality::Rich); }},
        {R"py({"imageQuality": -1})py", [](auto& c) { EXPECT_EQ(c.imageQuality(), ImageQuality::Rich); }},
        {R"py({"logCollection": 2})py", [](auto& c) { EXPECT_EQ(c.logCollection(), AgreeLogCollection::Agree); }},
        {R"py({"region": 7})py", [](auto& c) { EXPECT_EQ(c.region(), Region::Europe); }},
        {R"py({"region": -1})py", [](auto& c) { EXPECT_EQ(c.region(), Region::Europe); }},
        {R"py({"region": 3})py", [](auto& c) { EXPECT_EQ(c.region(), Region::other); }},
        {R"py({"magentaValue": 51})py", [](auto& c) { EXPECT_EQ(c.magentaValue(), 50); }},
        {R"py({"yellowValue": -51})py", [](auto& c) { EXPECT_EQ(c.yellowValue(), -50); }},
        {R"py({"brightnessValue": 2**63 - 1})py", [](auto& c) { EXPECT_EQ(c.brightnessValue(), 50); }},
        {R"py({"contrastValue": -2**63})py", [](auto& c) { EXPECT_EQ(c.contrastValue(), -50); }},
        {R"py({"saturationValue": 2**64 - 1})py", [](auto& c) { EXPECT_EQ(c.saturationValue(), 0); }},
    };
    QList<PythonFile> files;
    // Files are appended in the order of the cases, so files[i] belongs to cases[i] in the loop
    // below. Collecting them first lets one Python process write them all.
    for (const Case& stored : cases) {
        files.append({sibling(QStringLiteral("case%1.plist").arg(files.size())), QString::fromUtf8(stored.literal)});
    }
    givenFiles(files);
    for (std::size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(cases[index].literal);
        // The temporary CONFIG lives until the end of this full statement, long enough for the
        // check that receives it by reference.
        cases[index].check(*load(files[static_cast<qsizetype>(index)].path));
    }
}

// One save method with the lines it must leave in the file. The lines in written have to be sorted
// by key, because describeWithPython sorts its output and the first-save test compares the two in
// order.
struct WriterCase {
    const char* name;
    std::function<void(CONFIG&)> write;
    QStringList written;
};

// GoogleTest finds this overload by its name and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const WriterCase& writer, std::ostream* out) { *out << writer.name; }

// Runs each save method both on a missing file and on files full of unrelated keys.
class ConfigWriters : public ConfigTest, public testing::WithParamInterface<WriterCase> {
protected:
    // The lines of `before` with the writer's keys replaced and "KeyToRemove" gone.
    QStringList expectedAfter(QStringList before) const {
        // Takes the text before the first '=', so a value that itself contains '=' does no harm.
        const auto key = [](const QString& line) { return line.section(QLatin1Char('='), 0, 0); };
        QStringList writtenKeys{QStringLiteral("KeyToRemove")};
        for (const QString& line : GetParam().written) {
            writtenKeys << key(line);
        }
        // The old lines of written keys go first, then the new ones are added, so a replaced key
        // is expected once. For the Region case, "region=int:-1" disappears and "region=int:3"
        // takes its place.
        before.removeIf([&](const QString& line) { return writtenKeys.contains(key(line)); });
        before << GetParam().written;
        // Sorts whole lines where Python sorted keys. The orders agree here because '=' comes
        // before the letters: "empty=" stands before "emptyDict=", just as "empty" stands before
        // "emptyDict".
        before.sort();
        return before;
    }
};

TEST_P(ConfigWriters, FirstSaveCreatesAnOwnerOnlyFolderAndAFileWithOnlyTheWrittenKeys) {
    const auto config = load();
    GetParam().write(*config);
    // One save per case, even where the case sets six values.
    EXPECT_EQ(writes_, 1);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &status), 0);
    // The mask removes the file type bits, leaving the permissions: 0700 gives the owner full
    // access and nobody else any.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_THAT(describeWithPython(path()), ElementsAreArray(GetParam().written));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A file made from nothing is XML; binary is only tried as input that already exists.
    EXPECT_TRUE(file.readAll().startsWith("<?xml"));
}

TEST_P(ConfigWriters, KeepEveryOtherKeyOfAnyTypeAndDropKeyToRemove) {
    // Covers the value types a property list can hold, along with values that CONFIG itself
    // refuses, such as cyanValue "5" and region -1. A save must carry these through unchanged
    // unless it writes that very key. In the raw string the escapes stay as typed, and Python
    // turns them into real characters, so "lines" holds all three kinds of line ending.
    const QString original = QStringLiteral(
        R"py({"KeyToRemove": "gone", "cyanValue": "5", "imageQuality": 5, "region": -1, "note": "Grüße <&> \"✓\"",
            "empty": "", "lines": "one\r\ntwo\rthree\n", "count": -7, "big": 2**64 - 1, "ratio": 0.1, "tiny": 1e-300, "flag": False,
            "blob": b"\x00\xff", "when": datetime.datetime(2024, 2, 29, 23, 59, 58),
            "list": [1, "two", [3.5], {"k": True}], "nested": {"a": {"b": []}}, "emptyDict": {}})py");
    // Each form is written twice from the same literal: one copy stays untouched for comparison,
    // the other is saved over.
    givenFiles({{sibling("original.plist"), original, false},
                {sibling("original.bplist"), original, true},
                {sibling("saved.plist"), original, false},
                {sibling("saved.bplist"), original, true}});
    for (const char* name : {"saved.plist", "saved.bplist"}) {
        // The fixture's counter would otherwise reach 2 on the second file.
        writes_ = 0;
        GetParam().write(*load(sibling(name)));
        EXPECT_EQ(writes_, 1);
    }
    // The originals are described by plistlib as well, rather than by hand, so expected and actual
    // text go through the same formatting. Indexes 0 and 2 are the XML pair, 1 and 3 the binary
    // pair.
    const QList<QStringList> files = describeWithPython(
        {sibling("original.plist"), sibling("original.bplist"), sibling("saved.plist"), sibling("saved.bplist")});
    ASSERT_EQ(files.size(), 4);
    EXPECT_THAT(files[2], ElementsAreArray(expectedAfter(files[0])));
    EXPECT_THAT(files[3], ElementsAreArray(expectedAfter(files[1])));
}

INSTANTIATE_TEST_SUITE_P(
    Each, ConfigWriters,
    testing::Values(
        WriterCase{"PickerData", [](CONFIG& c) { c.writePickerData(1); }, {"imageQuality=int:1"}},
        WriterCase{"FilmInfoData", [](CONFIG& c) { c.writeFilmInfoData("Vexa Film"); }, {"filmType=str:Vexa Film"}},
        WriterCase{"AgreeLogCollectionData", [](CONFIG& c) { c.writeAgreeLogCollectionData(1); },
                   {"logCollection=int:1"}},
        WriterCase{"Region", [](CONFIG& c) { c.writeRegion(3); }, {"region=int:3"}},
        WriterCase{"SaveSettingsValue", [](CONFIG& c) { c.writeSaveSettingsValue(true); },
                   {"isSaveSettingsChecked=bool:True"}},
        WriterCase{"RecentlyConnectedDevice",
                   [](CONFIG& c) { c.writeRecentlyConnectedDevice(QString::fromUtf8("PELIKO-P-A3 <&> ✓"), true); },
                   {QString::fromUtf8("bluetoothDeviceId=str:PELIKO-P-A3 <&> ✓"), "isPrintedDeviceConnected=bool:True"}},
        WriterCase{"ForgottenDevice", [](CONFIG& c) { c.writeRecentlyConnectedDevice("", false); },
                   {"bluetoothDeviceId=str:", "isPrintedDeviceConnected=bool:False"}},
        WriterCase{"Corrections",
                   [](CONFIG& c) {
                       // The setters change the dictionary in memory, and the single
                       // writeConfigDict at the end stores them together. Were a setter to save by
                       // itself, the count of one write would fail.
                       c.configDict().setInteger("cyanValue", -50);
                       c.configDict().setInteger("magentaValue", 50);
                       c.configDict().setInteger("yellowValue", -1);
                       c.configDict().setInteger("brightnessValue", 2);
                       c.configDict().setInteger("contrastValue", -3);
                       c.configDict().setInteger("saturationValue", 0);
                       c.writeConfigDict();
                   },
                   {"brightnessValue=int:2", "contrastValue=int:-3", "cyanValue=int:-50", "magentaValue=int:50",
                    "saturationValue=int:0", "yellowValue=int:-1"}},
        WriterCase{"PrintSettingsWithACorrection",
                   [](CONFIG& c) {
                       // Puts its five values into the same dictionary without saving, so the
                       // correction added next reaches the file in the same write.
                       c.setPrintSettings(1, "Vexa Film", 1, 3, true);
                       c.configDict().setInteger("cyanValue", -50);
                       c.writeConfigDict();
                   },
                   {"cyanValue=int:-50", "filmType=str:Vexa Film", "imageQuality=int:1",
                    "isSaveSettingsChecked=bool:True", "logCollection=int:1", "region=int:3"}}),
    [](const testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

// A running CONFIG keeps answering with the values it read when it was built, although its saves
// change the file. Code that needs a saved value at once cannot get it from these getters.
TEST_F(ConfigTest, SettingsStayAsReadAtStartWhileSavesGoToTheFile) {
    givenFiles({{path(), R"py({"bluetoothDeviceId": "PELIKO-P-A3 old"})py"}});
    const auto config = load();
    config->writePickerData(1);
    config->writeRecentlyConnectedDevice("PELIKO-P-A3 new", true);
    EXPECT_EQ(config->imageQuality(), ImageQuality::Rich);
    EXPECT_EQ(config->bluetoothDeviceId(), "PELIKO-P-A3 old");
    EXPECT_FALSE(config->isPrintedDeviceConnected());

    // Reading the file again shows both saves, so the second one did not undo the first.
    const auto nextStart = load();
    EXPECT_EQ(nextStart->imageQuality(), ImageQuality::Natural);
    EXPECT_EQ(nextStart->bluetoothDeviceId(), "PELIKO-P-A3 new");
    EXPECT_TRUE(nextStart->isPrintedDeviceConnected());
}

TEST_F(ConfigTest, AFolderThatCannotBeMadeLosesTheSaveQuietly) {
    // The parent folder is made, then a plain file takes the folder's own name, so creating the
    // folder must fail.
    QDir().mkpath(QFileInfo(folder()).absolutePath());
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto config = load();
    config->writeRegion(1);
    // The save was attempted, and its failure neither throws nor harms the blocking file.
    EXPECT_EQ(writes_, 1);
    EXPECT_TRUE(QFileInfo(folder()).isFile());
    EXPECT_FALSE(QFileInfo::exists(path()));
}

// A binary list with "region" twice, as no writer of this program makes one.
const unsigned char kRegionTwice[] = {
    0x62, 0x70, 0x6C, 0x69, 0x73, 0x74, 0x30, 0x30, 0xD2, 0x01, 0x02, 0x03, 0x04, 0x56, 0x72, 0x65, 0x67,
    0x69, 0x6F, 0x6E, 0x56, 0x72, 0x65, 0x67, 0x69, 0x6F, 0x6E, 0x10, 0x01, 0x10, 0x02, 0x08, 0x0D, 0x14,
    0x1B, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F,
};

// libplist replaces only the first entry of a key: a save must not leave the
// old value beside the new one for the next reading to take.
TEST(PropertyListDictionary, AKeyTheFileRepeatsStandsOnceWithItsNewValue) {
    // The length is given explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    auto dictionary =
        PropertyListDictionary::parse(QByteArray(reinterpret_cast<const char*>(kRegionTwice), sizeof kRegionTwice));
    ASSERT_TRUE(dictionary);
    // Confirms the starting point: the parser keeps both entries, so the test really does begin
    // with a repeated key.
    EXPECT_EQ(dictionary->keys(), (std::vector<std::string>{"region", "region"}));
    dictionary->setInteger("region", 3);
    // Goes through XML and back to check what a save would store, not just the state in memory.
    const auto saved = PropertyListDictionary::parse(dictionary->toXml());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->keys(), std::vector<std::string>{"region"});
    EXPECT_EQ(saved->integer("region"), 3);

    // Works on the first dictionary, not on the parsed copy; nothing of the key may be left
    // behind.
    dictionary->remove("region");
    EXPECT_TRUE(dictionary->isEmpty());
}

// Stored numbers and texts are untrusted input, so a lookup without a matching case gives nullopt
// instead of a cast to an invalid enumerator.
TEST(SettingEnumerations, RawValuesGiveTheirCasesAndNothingElse) {
    EXPECT_EQ(imageQualityFromRawValue(0), ImageQuality::Rich);
    EXPECT_EQ(imageQualityFromRawValue(1), ImageQuality::Natural);
    EXPECT_EQ(imageQualityFromRawValue(2), std::nullopt);
    EXPECT_EQ(agreeLogCollectionFromRawValue(1), AgreeLogCollection::Disagree);
    EXPECT_EQ(agreeLogCollectionFromRawValue(-1), std::nullopt);
    EXPECT_EQ(regionFromRawValue(3), Region::other);
    EXPECT_EQ(regionFromRawValue(4), std::nullopt);
    EXPECT_EQ(regionFromRawValue(-1), std::nullopt);
    // Cut down to 32 bits, this value would become 0 and pass for a real case, so the range must
    // be tested at full width.
    EXPECT_EQ(regionFromRawValue(std::numeric_limits<std::int64_t>::min()), std::nullopt);
    EXPECT_EQ(filmTypeFromRawValue("Vexa Film"), FilmType::VexaFilm);
    // Film names match exactly: neither letter case nor a trailing space is forgiven.
    EXPECT_EQ(filmTypeFromRawValue("vexa film"), std::nullopt);
    EXPECT_EQ(filmTypeFromRawValue("Vexa Film "), std::nullopt);
    EXPECT_EQ(rawValue(Region::Chinese), 2);
    EXPECT_EQ(rawValue(kAllFilmTypes.front()), "Vexa Film");
}

} // namespace
} // namespace peliko
