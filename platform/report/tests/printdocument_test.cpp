// How a print ends: the failures the printing routines answer (an empty
// range, a printer that is not there, a file that cannot be written), what
// the user is told of them, and margins that leave no room on the paper.
#include "platform/report/printdocument.h"
#include "platform/ui/messagebox.h"

#include <QPainter>
#include <QPrinter>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::report;

namespace {

class Pages : public PrintDocument {
public:
    explicit Pages(int n) : n_(n) {}
    int pageCount() const override { return n_; }
    PageSetup pageSetup() const override { return {}; }
    void paintPage(QPainter& p, int page) const override { p.drawText(1440, 1440, QString::number(page + 1)); }

private:
    int n_;
};

} // namespace

TEST(PrintResults, FailuresCarryTheirReason)
{
    // A printer this program was set to that the system does not know.
    setProgramPrinter(QStringLiteral("不存在的打印机"));
    PrintResult r = printOnProgramPrinter(Pages(2));
    setProgramPrinter(QString());
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.reason, "打印机“不存在的打印机”无法打印，打印没有完成。");

    EXPECT_EQ(printOnProgramPrinter(Pages(0)).reason, "没有可打印的内容。");

    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(QStringLiteral("/no/such/folder/out.pdf"));
    r = printPages(pdf, Pages(2));
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.reason, printerFailedText(QStringLiteral("/no/such/folder/out.pdf")));
    // A range that holds no page prints nothing.
    EXPECT_EQ(printPages(pdf, Pages(2), 3, 2).reason, "没有可打印的内容。");
}

TEST(PrintResults, OnlyAFailureIsTold)
{
    ui::MessageHook hook;
    EXPECT_FALSE(tellPrintResult(nullptr, QStringLiteral("标题"), PrintResult::failure(noPrinterText())));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->title, "标题");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(hook.lastText(), "没有可用的打印机，不能打印。请先安装打印机。");
    EXPECT_FALSE(tellPrintResult(nullptr, QStringLiteral("标题"), PrintResult::cancelled()));
    EXPECT_TRUE(tellPrintResult(nullptr, QStringLiteral("标题"), PrintResult{}));
    EXPECT_EQ(hook.messages().size(), 1);

    // Under the print hook the printer dialog answers as told, without showing.
    PrintHook printer;
    printer.answerWith(PrintResult::cancelled());
    EXPECT_EQ(printWithDialog(nullptr, Pages(3)).status, PrintResult::Status::Cancelled);
    EXPECT_EQ(printWithDialog(nullptr, Pages(0)).reason, nothingToPrintText());
    EXPECT_EQ(printer.printed(), (QVector<int>{3, 0}));
}

TEST(PageSetupDialog, MarginsThatLeaveNoRoomAreRefused)
{
    // A4 is 11906 x 16838 twips.
    const struct {
        const char* name;
        int left, right, top, bottom, orientation;
        bool taken;
    } cases[] = {
        {"9.99 inch on every side", 14386, 14386, 14386, 14386, 0, false},
        {"the sides fill the width", 6000, 5906, 864, 864, 0, false},
        {"a twip left across", 6000, 5905, 864, 864, 0, true},
        {"top and bottom fill landscape's height", 864, 864, 6000, 5906, 1, false},
        {"the same fit portrait", 864, 864, 6000, 5906, 0, true},
    };
    ui::MessageHook hook;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hook.clear();
        PageSetup s;
        const PageSetup before = s;
        PageSetupHook answer([&](PageSetup& chosen) {
            chosen.left = c.left;
            chosen.right = c.right;
            chosen.top = c.top;
            chosen.bottom = c.bottom;
            chosen.orientation = c.orientation;
            return true;
        });
        EXPECT_EQ(editPageSetup(nullptr, s, QStringLiteral("标题")), c.taken);
        if (c.taken) {
            EXPECT_EQ(s.right, c.right);
            EXPECT_TRUE(hook.messages().isEmpty());
        } else {
            EXPECT_EQ(s, before);
            ASSERT_EQ(hook.messages().size(), 1);
            EXPECT_EQ(hook.lastText(), "页边距太大，纸上没有可打印的地方，请减小页边距！");
            EXPECT_EQ(hook.last()->title, "标题");
        }
    }
}
