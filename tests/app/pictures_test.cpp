// Pictures and print of the whole diagram, from the window (File > Export Picture..., File >
// Print...) and headless (tarvel-cli render), each read back: the SVG parses and holds one
// circle per state, the PNG has the state colour on each state's ring, the PDF has one page.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

#include "mainwindowfixture.h"
#include "model/onetrans.h"
#include "platform/modal.h"
#include "render/diagrampainter.h"
#include "render/drawoptions.h"

namespace {

// Reads back exported, printed and command-line drawings to check their content. The fixture
// creates a diagram through the window, fills it with these states and saves it, so window tests
// use the model in memory and command-line tests the saved file. Export tests queue file names and
// answers in the shared prompts, trigger the menu item, then examine the recorded prompts and the
// written files. The centres serve both to build the diagram and to find its rings in the pixels.
const PointList centres = {{60, 60}, {260, 60}, {260, 200}};

// Three states in a row and a corner, two connections with a labelled transition.
void fillDiagram(IctModel& m) {
    m.removeAll();
    // States go in first, because connect below indexes m.states and takes raw pointers to its
    // elements.
    for (std::size_t i = 0; i < centres.size(); ++i) {
        m.addState(std::make_unique<State>(static_cast<int16_t>(i), centres[i].x, centres[i].y));
    }
    auto connect = [&m](int16_t from, int16_t to, PointList points) {
        auto c = std::make_unique<Connection>(points.front().x, points.front().y, points.back().x,
                                              points.back().y, from, to, m.states[from].get(),
                                              m.states[to].get());
        // The constructor above reads the first and last point, so the list may be moved away only
        // after it.
        c->points = std::move(points);
        auto t = std::make_unique<OneTrans>();
        t->appendInMessage(std::make_unique<ICObject>(0, "open", "1.00 p"));
        c->transitions.push_back(std::move(t));
        m.addConnection(std::move(c));
    };
    connect(0, 1, {{75, 60}, {245, 60}});
    connect(1, 2, {{260, 75}, {260, 185}});
}

int svgCircles(const QString& file, bool& parsed) {
    QFile f(file);
    parsed = false;
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    QXmlStreamReader xml(&f);
    int circles = 0;
    // atEnd() also becomes true after a parse error, so malformed XML ends the loop and hasError()
    // tells the two endings apart.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            // An ellipse counts as a circle when its radii match as text: 15 and 15 do, 15 and
            // 15.0 would not.
            circles += xml.name() == QLatin1String("circle") ||
                       (xml.name() == QLatin1String("ellipse") &&
                        xml.attributes().value("rx") == xml.attributes().value("ry"));
        }
    }
    parsed = !xml.hasError();
    return circles;
}

int pdfPages(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QString text = QString::fromLatin1(f.readAll());
    if (!text.startsWith("%PDF-")) {
        return -1;
    }
    // Counts page objects by their type entry: the lookahead lets /Type /Page through but rejects
    // /Type /Pages, the node of the page tree.
    return static_cast<int>(text.count(QRegularExpression("/Type\\s*/Page(?![s\\w])")));
}

// Whether a pixel on each state's ring, down and left of its centre (away from every marker),
// takes the state colour (the ring is antialiased: the bluest of the nearest pixels counts).
void expectRings(const QImage& image, const IctModel& m, int scale) {
    const DiagramPainter painter(m, DrawOptions::readable(), DrawColours{},
                                 DiagramPainter::pictureFont(QApplication::font()));
    const QRect box = painter.bounds();
    // The picture is the painter's box with a margin of 20 on each side, times the scale: a box of
    // 230 by 170 gives 540 by 420 at scale 2. A failed load gives a null image, which stops here
    // before any pixel is read.
    ASSERT_EQ(image.size(), (box.size() + QSize(40, 40)) * scale);
    for (const Point& c : centres) {
        // A point at 45 degrees on a circle of radius r lies r / sqrt(2) from the centre on both
        // axes, about 10.6 for r = 15. Down is plus, as y grows downwards.
        const double diagonal = State::radius / std::sqrt(2.0);
        const int px = static_cast<int>((c.x - diagonal - box.left() + 20) * scale);
        const int py = static_cast<int>((c.y + diagonal - box.top() + 20) * scale);
        int best = 0;
        // The window grows with the scale, 5 by 5 pixels at scale 1 and 7 by 7 at scale 2, to
        // absorb the truncation to int.
        for (int dy = -scale - 1; dy <= scale + 1; ++dy) {
            for (int dx = -scale - 1; dx <= scale + 1; ++dx) {
                const QColor p = image.pixelColor(px + dx, py + dy);
                // Blue minus the stronger of red and green: white, grey and black all score 0,
                // pure blue 255.
                best = std::max(best, p.blue() - std::max(p.red(), p.green()));
            }
        }
        EXPECT_GT(best, 150) << "ring of the state at " << c.x << "," << c.y;
    }
    // This pixel lies inside the margin, so it shows the background, which must be opaque: QColor
    // compares alpha too.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
}

class Pictures : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        gra = path("door.gra");
        prompts.files.push_back(gra);
        menuItem("menuNew")->trigger();
        fillDiagram(model());
        // The render tests start a separate process that sees only this file. A fatal failure here
        // makes GoogleTest skip the test body.
        ASSERT_TRUE(model().saveToFile());
        // Drops what the setup recorded, so records[0] in a test is that test's own first prompt.
        prompts.records.clear();
    }
    QAction* item(const char* name) { return view->findChild<QAction*>(name); }
    std::string gra;
};

TEST_F(Pictures, ExportWritesTheFormatOfTheExtension) {
    ASSERT_NE(item("exportPicture"), nullptr);
    // One name for each trigger, in this order; door.pdf comes last because the status check at
    // the end expects it.
    prompts.files = {path("plain"), path("door.svg"), path("door.png"), path("door@2x.png"),
                     path("door.pdf")};
    for (int i = 0; i < 5; ++i) {
        item("exportPicture")->trigger();
    }
    ASSERT_FALSE(prompts.records.empty());
    EXPECT_EQ(prompts.records[0].caption, "Export Picture");
    EXPECT_EQ(prompts.records[0].text, "door.svg");  // the diagram's name as the first guess
    // The save form: a picture that exists is replaced only after the dialog asked.
    EXPECT_EQ(prompts.records[0].form, tarvel::FileForm::Save);
    bool parsed = false;
    EXPECT_EQ(svgCircles(dir.filePath("door.svg"), parsed), 3);
    EXPECT_TRUE(parsed);
    EXPECT_EQ(svgCircles(dir.filePath("plain.svg"), parsed), 3) << "no extension: SVG";
    const QImage one(dir.filePath("door.png")), two(dir.filePath("door@2x.png"));
    expectRings(one, model(), 1);
    expectRings(two, model(), 2);
    EXPECT_EQ(pdfPages(dir.filePath("door.pdf")), 1);
    EXPECT_EQ(status(), "Picture written: " + path("door.pdf"));
}

// A name typed without an extension becomes NAME.svg; when that picture exists, it is replaced
// only after a question (the dialog asked about the name as typed).
TEST_F(Pictures, AnExtensionAddedToANameAsksBeforeItReplacesAPicture) {
    prompts.files = {path("plain"), path("plain"), path("plain")};
    item("exportPicture")->trigger();  // writes plain.svg
    ASSERT_TRUE(QFile::exists(dir.filePath("plain.svg")));
    // Cut to 3 bytes as a marker: the same size afterwards shows the file was left alone, a larger
    // one that it was written again.
    QFile::resize(dir.filePath("plain.svg"), 3);
    prompts.records.clear();
    prompts.answers = {tarvel::Answer::No, tarvel::Answer::Yes};
    item("exportPicture")->trigger();
    EXPECT_EQ(QFileInfo(dir.filePath("plain.svg")).size(), 3) << "No keeps the picture";
    item("exportPicture")->trigger();
    EXPECT_GT(QFileInfo(dir.filePath("plain.svg")).size(), 3) << "Yes replaces it";
    std::vector<std::string> asked;
    for (const auto& r : prompts.records) {
        if (r.kind == "ask") {
            asked.push_back(r.caption + "|" + r.text);
        }
    }
    EXPECT_EQ(asked,
              std::vector<std::string>(
                  2, "Export Picture|plain.svg already exists.\nDo you want to replace it?"));
}

TEST_F(Pictures, ExportSaysWhatItCannotWriteAndKeepsTheOldPicture) {
    prompts.files = {path("door.bmp"), path("missing/dir/door.svg")};
    item("exportPicture")->trigger();
    item("exportPicture")->trigger();
    std::vector<std::string> errors;
    for (const auto& r : prompts.records) {
        if (r.caption == "Error") {
            errors.push_back(r.text);
        }
    }
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "The picture's name must end in .svg, .png or .pdf: " + path("door.bmp"));
    // rfind from position 0 is a prefix test: it yields 0 only when the text begins with this
    // string, so the reason after it stays open.
    EXPECT_EQ(errors[1].rfind("Cannot write the file " + path("missing/dir/door.svg"), 0), 0u)
        << errors[1];
    EXPECT_FALSE(QFile::exists(dir.filePath("door.bmp")));
}

TEST_F(Pictures, PrintShowsAPreviewOfOnePage) {
    ASSERT_NE(item("printDiagram"), nullptr);
    EXPECT_EQ(item("printDiagram")->shortcut(), QKeySequence("Ctrl+P"));
    // Stays -1 when the dialog holds no preview widget, so the page check below then fails.
    int pages = -1;
    QString title;
    // The hook acts while trigger() is blocked in the modal dialog, so it is installed first and
    // copies out what the checks need.
    tarvel::ScopedModalHook hook([&](QDialog& d) {
        title = d.windowTitle();
        if (auto* preview = d.findChild<QPrintPreviewWidget*>()) {
            preview->updatePreview();
            pages = preview->pageCount();
        }
    });
    item("printDiagram")->trigger();
    EXPECT_EQ(title, "Print Preview");
    EXPECT_EQ(pages, 1);
}

struct RenderRun {
    int status;
    std::string err;
};

RenderRun render(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");  // render chooses the offscreen platform by itself
    p.setProcessEnvironment(env);
    p.start(testsupport::buildDir() + "/tarvel-cli", QStringList{"render"} + args);
    EXPECT_TRUE(p.waitForFinished(testsupport::waitMilliseconds));
    return {p.exitCode(), p.readAllStandardError().toStdString()};
}

TEST_F(Pictures, RenderDrawsTheSameThreeFormatsHeadless) {
    const QString in = QString::fromStdString(gra);
    for (const char* name : {"cli.svg", "cli.png", "cli.pdf"}) {
        const RenderRun r = render({in, dir.filePath(name)});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(r.err, "") << name;
    }
    EXPECT_EQ(render({in, dir.filePath("cli2.png"), "--scale", "2"}).status, 0);
    bool parsed = false;
    EXPECT_EQ(svgCircles(dir.filePath("cli.svg"), parsed), 3);
    EXPECT_TRUE(parsed);
    // The command line drew the file saved from model(), so ring positions computed from the model
    // hold for its pictures too.
    expectRings(QImage(dir.filePath("cli.png")), model(), 1);
    expectRings(QImage(dir.filePath("cli2.png")), model(), 2);
    EXPECT_EQ(pdfPages(dir.filePath("cli.pdf")), 1);
}

TEST_F(Pictures, RenderRefusesWrongCommandLinesAndUnreadableFiles) {
    const QString in = QString::fromStdString(gra);
    // Status 2 stands for a command line that is wrong in itself, 1 for a well-formed one whose
    // file cannot be read or written. The value "2x" must be refused as a whole, not read as 2.
    const struct {
        const char* name;
        QStringList args;
        int status;
    } cases[] = {
        {"no output", {in}, 2},
        {"unknown extension", {in, dir.filePath("x.gif")}, 2},
        {"scale zero", {in, dir.filePath("x.png"), "--scale", "0"}, 2},
        {"scale not a number", {in, dir.filePath("x.png"), "--scale", "2x"}, 2},
        {"scale without value", {in, dir.filePath("x.png"), "--scale"}, 2},
        {"missing diagram", {dir.filePath("none.gra"), dir.filePath("x.png")}, 1},
        {"unwritable output", {in, dir.filePath("no/such/x.png")}, 1},
    };
    for (const auto& c : cases) {
        const RenderRun r = render(c.args);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        EXPECT_FALSE(r.err.empty()) << c.name;
    }
    // Four of the cases name x.png, and none may leave it behind, so one check after the loop
    // covers them.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.png")));
}

TEST_F(Pictures, AWideDiagramIsRefusedAsAPngThatWouldNotFitInMemoryButDrawnAsSvg) {
    IctModel wide;
    // The centres are 64000 apart on both axes, so with the margins a PNG needs at least 64040 by
    // 64040 pixels, about 4.1 billion, or 16 GB at four bytes each. An SVG stores shapes, so the
    // distance costs it nothing.
    wide.addState(std::make_unique<State>(0, -32000, -32000));
    wide.addState(std::make_unique<State>(1, 32000, 32000));
    wide.setFileName(path("wide.gra"));
    ASSERT_TRUE(wide.saveToFile());
    const QString in = dir.filePath("wide.gra");
    const RenderRun png = render({in, dir.filePath("wide.png")});
    EXPECT_EQ(png.status, 1);
    EXPECT_NE(png.err.find("more than a PNG can have here"), std::string::npos) << png.err;
    EXPECT_FALSE(QFile::exists(dir.filePath("wide.png")));
    EXPECT_EQ(render({in, dir.filePath("wide.svg")}).status, 0);
    bool parsed = false;
    EXPECT_EQ(svgCircles(dir.filePath("wide.svg"), parsed), 2);
}

}  // namespace
