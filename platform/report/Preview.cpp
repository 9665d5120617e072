/*
 * Shows a report's pages one at a time in a scroll area, with a tool bar to page through them,
 * zoom, print and print to PDF. ReportPageView paints a single page at a scale of screen pixels
 * per twip. ReportPreview picks the page and the scale and hands both to the view through
 * updateView. The constructor lays out for a short time, and a timer then calls layOutMore in
 * further turns while the model reports layout in progress. Jumping past the laid-out pages asks
 * the model for more layout through ensurePage or finishLayout, and every such step runs inside
 * layOut.
 */
#include "platform/report/Preview.h"

#include "platform/Dialogs.h"
#include "platform/report/Output.h"
#include "platform/report/Renderer.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace platform {

namespace {
constexpr int kPaperMargin = 16; // screen pixels of grey around the paper
// Milliseconds of layout before the window first shows, and per turn while it waits for the user.
constexpr int kFirstLayout = 10;
constexpr int kLayoutTurn = 30;
// Delay before the first timer turn, so the window can show and paint its first page. layOutMore
// then sets the interval to 0, so later turns run whenever the event loop is idle.
constexpr int kFirstTurnDelay = 50;
}

// Paints one page on white paper, at the preview's scale.
class ReportPageView : public QWidget {
public:
    // Holds a reference to the model, not a copy, and draws whatever the model holds at paint
    // time.
    ReportPageView(const PageModel& pages, QWidget* parent) : QWidget(parent), m_pages(pages)
    {
        setObjectName(QStringLiteral("pageView"));
        setAutoFillBackground(false);
    }

    // Sizes the widget to the scaled paper plus the grey margin on every side, so the scroll area
    // shows scroll bars exactly when the page does not fit. For example, a page 11906 twips wide
    // at scale 0.05 gives 595 px of paper and a widget 627 px wide.
    void setPage(int page, double scale)
    {
        m_page = page;
        m_scale = scale;
        const QSize paper(qRound(m_pages.pageWidth * scale), qRound(m_pages.pageHeight * scale));
        setFixedSize(paper + QSize(2 * kPaperMargin, 2 * kPaperMargin));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark)); // as the scroll area around it
        const QRectF paper(kPaperMargin, kPaperMargin, m_pages.pageWidth * m_scale, m_pages.pageHeight * m_scale);
        // A dark copy of the paper, offset 4 px, is painted first; the paper then covers all of it
        // except a shadow along the right and bottom edges.
        p.fillRect(paper.translated(4, 4), QColor(64, 64, 64));
        p.fillRect(paper, Qt::white);
        // Clips to the paper, then makes painter coordinates twips with the paper's top-left
        // corner as the origin, which drawReportPage requires.
        p.setClipRect(paper);
        p.translate(paper.topLeft());
        p.scale(m_scale, m_scale);
        drawReportPage(p, m_pages, m_page);
    }

private:
    const PageModel& m_pages;
    int m_page = 0;
    // Used only until the first setPage call.
    double m_scale = 0.05;
};

// Builds the tool bar and the scroll area, wires the controls, sizes and centres the window, then
// starts layout and shows page 0 at 100%.
ReportPreview::ReportPreview(std::shared_ptr<const PageModel> pages, QWidget* parent)
    : Form(parent),
      m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("frmReportPreview"));
    const QString title = m_pages->title;
    setWindowTitle(title.isEmpty() ? QStringLiteral("預覽列印") : title + QStringLiteral(" - 預覽列印"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    root->addLayout(bar);
    // Buttons are not auto-default, so that none becomes the default button when it gets focus.
    auto button = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    QPushButton* print = button(QStringLiteral("cmdPrint"), QStringLiteral("列印"));
    QPushButton* pdf = button(QStringLiteral("cmdPdf"), QStringLiteral("列印至 PDF"));
    bar->addSpacing(12);
    m_first = button(QStringLiteral("cmdFirst"), QStringLiteral("第一頁"));
    m_previous = button(QStringLiteral("cmdPrevious"), QStringLiteral("上一頁"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("spnPage"));
    m_pageBox->setPrefix(QStringLiteral("第 "));
    m_pageBox->setSuffix(QStringLiteral(" 頁"));
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    bar->addWidget(m_pageCount);
    m_next = button(QStringLiteral("cmdNext"), QStringLiteral("下一頁"));
    m_last = button(QStringLiteral("cmdLast"), QStringLiteral("最後頁"));
    bar->addSpacing(12);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    // Item data uses setZoom's encoding: -1 for the whole page, 0 for the page width, otherwise a
    // percent.
    m_zoomBox->addItem(QStringLiteral("整頁"), -1);
    m_zoomBox->addItem(QStringLiteral("頁寬"), 0);
    for (int z : {50, 75, 100, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    bar->addWidget(m_zoomBox);
    bar->addStretch(1);
    QPushButton* close = button(QStringLiteral("cmdClose"), QStringLiteral("關閉"));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPages"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The view is the scroll area's widget; the fixed size that setPage gives it drives the scroll
    // bars.
    m_view = new ReportPageView(*m_pages, m_scroll);
    m_scroll->setWidget(m_view);
    root->addWidget(m_scroll, 1);

    connect(print, &QPushButton::clicked, this, [this] { printFromPreview(); });
    connect(pdf, &QPushButton::clicked, this, [this] { printToPdf(); });
    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(lastPage()); });
    connect(close, &QPushButton::clicked, this, [this] { unload(); });
    // The spin box counts from 1 while showPage counts from 0. Value changes made in code are
    // wrapped in QSignalBlocker, so they do not call back into here.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    connect(
        m_zoomBox, &QComboBox::currentIndexChanged, this, [this](int i) { setZoom(m_zoomBox->itemData(i).toInt()); });

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // For example, an available area of 1920×1040 gives a window of 1632×936.
        resize(avail.width() * 85 / 100, avail.height() * 90 / 100);
        move(avail.center() - rect().center());
    }
    // A short report is laid out whole at once; a long one goes on while the window is shown.
    m_pages->layOutFor(kFirstLayout);
    // Layout errors from later turns are caught in layOut, which stops this timer.
    m_layoutTimer = new QTimer(this);
    m_layoutTimer->setInterval(kFirstTurnDelay); // the first page is painted first
    connect(m_layoutTimer, &QTimer::timeout, this, [this] { layOutMore(); });
    if (m_pages->isLayingOut())
        m_layoutTimer->start();
    updatePageCount();
    // Changing the index emits currentIndexChanged, so setZoom(100) runs and draws the view.
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(100));
    updateView();
}

// Only DbError and ReportError are caught. Each one stops the background timer, so no later turn
// repeats the failure, and is shown to the user. Callers then go on with whatever pages are laid
// out.
bool ReportPreview::layOut(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const DbError& e) {
        m_layoutTimer->stop();
        msgError(e.description(), QStringLiteral("印表錯誤"), MsgIcon::Critical);
    } catch (const ReportError& e) {
        m_layoutTimer->stop();
        msgError(e.description(), QStringLiteral("印表錯誤"), MsgIcon::Critical);
    }
    return false;
}

void ReportPreview::layOutMore()
{
    // After the first, delayed turn, each later turn runs as soon as the event loop is idle.
    m_layoutTimer->setInterval(0);
    layOut([this] { m_pages->layOutFor(kLayoutTurn); });
    updatePageCount();
    // Once layout is no longer in progress, the current page is drawn again so that its page-count
    // text appears.
    if (!m_pages->isLayingOut()) {
        m_layoutTimer->stop();
        updateView(); // the page shows the number of pages now
    }
}

void ReportPreview::updatePageCount()
{
    // Until the model is complete, the range and the label use the pages laid out so far, and the
    // label adds a "+". For example, 3 laid-out pages give the range 1–3 and "3+".
    const bool known = m_pages->isComplete();
    const int pages = known ? m_pages->pageCount() : m_pages->pagesLaidOut();
    {
        // Keeps setRange from emitting valueChanged when it clamps the value, which would call
        // showPage.
        const QSignalBlocker block(m_pageBox);
        // At least 1, so the range stays valid while no page is laid out yet.
        m_pageBox->setRange(1, std::max(1, pages));
    }
    m_pageCount->setText(known ? QStringLiteral("共 %1 頁").arg(pages) : QStringLiteral("共 %1+ 頁").arg(pages));
    // Next and Last stay enabled while layout runs, because more pages may follow.
    const bool more = m_page < pages - 1 || m_pages->isLayingOut();
    m_next->setEnabled(more);
    m_last->setEnabled(more);
}

int ReportPreview::lastPage()
{
    // Finishing the layout of a long report can take a while, hence the wait cursor.
    WaitCursor wait;
    layOut([this] { m_pages->finishLayout(); });
    // If finishLayout fails, this is the last page laid out so far, and 0 when there is none.
    return std::max(0, m_pages->pagesLaidOut() - 1);
}

ReportPreview::~ReportPreview() = default;

double ReportPreview::scale() const
{
    // At least 1 twip, so a zero-sized page cannot divide by zero.
    const double pageW = std::max(1, m_pages->pageWidth);
    const double pageH = std::max(1, m_pages->pageHeight);
    // Room for the vertical scroll bar, which a fitted page usually needs.
    const int bar = m_scroll->verticalScrollBar()->isVisible() ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Viewport size less the grey margins, in pixels, for the fitted zooms.
    const int vw = m_scroll->viewport()->width() - bar - 2 * kPaperMargin;
    const int vh = m_scroll->viewport()->height() - 2 * kPaperMargin;
    // The 0.005 floor keeps the page drawable when the viewport is tiny.
    if (m_zoom == 0)
        return std::max(0.005, vw / pageW);
    if (m_zoom < 0)
        return std::max(0.005, std::min(vw / pageW, vh / pageH));
    // A fixed zoom ignores the viewport: at 100%, kTwipsPerInch twips become logicalDpiX pixels.
    return logicalDpiX() / double(kTwipsPerInch) * m_zoom / 100.0;
}

void ReportPreview::showPage(int page)
{
    // Negative requests, as from Previous on page 0, become page 0.
    page = std::max(0, page);
    bool there = false;
    // ensurePage reports whether the page exists after laying out up to it. A thrown error leaves
    // there false.
    layOut([&] { there = m_pages->ensurePage(page); });
    if (!there)
        page = std::max(0, m_pages->pagesLaidOut() - 1);
    m_page = page;
    updatePageCount();
    updateView();
}

void ReportPreview::setZoom(int percent)
{
    m_zoom = percent;
    const int index = m_zoomBox->findData(percent);
    // Syncing the combo only when the index differs stops currentIndexChanged from calling setZoom
    // again in a loop. A percent missing from the list leaves the combo as it is.
    if (index >= 0 && index != m_zoomBox->currentIndex())
        m_zoomBox->setCurrentIndex(index);
    updateView();
}

void ReportPreview::updateView()
{
    // The scale is computed again on every call, so the fitted zooms follow the current viewport.
    m_view->setPage(m_page, scale());
    {
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(m_page + 1);
    }
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    updatePageCount();
    // Each page shown starts at its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::zoomStep(int direction)
{
    static const int steps[] = {50, 75, 100, 150, 200};
    // For a fitted zoom, the current percent is derived from the scale; a fit equal to 83%, for
    // example, steps to 100 or to 75. At 200 up or at 50 down, next stays current.
    const int current = m_zoom > 0 ? m_zoom : qRound(scale() * kTwipsPerInch / logicalDpiX() * 100);
    int next = current;
    if (direction > 0) {
        for (int s : steps)
            if (s > current) {
                next = s;
                break;
            }
    } else {
        for (int i = 4; i >= 0; --i)
            if (steps[i] < current) {
                next = steps[i];
                break;
            }
    }
    setZoom(next);
}

// Returns true when the key was handled here. Other keys, and Home or End without Ctrl, go to
// Form::keyDown.
bool ReportPreview::keyDown(QKeyEvent* e, QWidget* target)
{
    const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier);
    switch (e->key()) {
    case Qt::Key_Escape:
        unload();
        return true;
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        return true;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        return true;
    case Qt::Key_Home:
        if (ctrl) {
            showPage(0);
            return true;
        }
        break;
    case Qt::Key_End:
        if (ctrl) {
            showPage(lastPage());
            return true;
        }
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // When the page spin box has the key, plus and minus are left to it.
        if (target != m_pageBox) {
            zoomStep(1);
            return true;
        }
        break;
    case Qt::Key_Minus:
        if (target != m_pageBox) {
            zoomStep(-1);
            return true;
        }
        break;
    default:
        break;
    }
    return Form::keyDown(e, target);
}

void ReportPreview::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    // Only the fitted zooms depend on the window's size.
    if (m_zoom <= 0)
        updateView();
}

void ReportPreview::printFromPreview()
{
    try {
        // m_printed is set only when printPages returns true. Errors are shown and leave it
        // unchanged.
        if (printPages(m_pages, true, this))
            m_printed = true;
    } catch (const DbError& e) {
        msgError(e.description(), QStringLiteral("印表錯誤"), MsgIcon::Critical);
    } catch (const ReportError& e) {
        msgError(e.description(), QStringLiteral("印表錯誤"), MsgIcon::Critical);
    }
}

void ReportPreview::printToPdf()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    // The suggested name is the title with every "/" replaced, so that it cannot name a folder;
    // "A/B" gives "A_B.pdf".
    QString base = m_pages->title.isEmpty() ? QStringLiteral("report") : m_pages->title;
    base.replace(u'/', u'_');
    QString path = getSaveFileName(this, QStringLiteral("列印至 PDF"),
        QDir(dir).filePath(base + QStringLiteral(".pdf")), QStringLiteral("PDF 檔案 (*.pdf)"));
    if (path.isEmpty())
        return;
    // Appends .pdf only when there is no suffix at all, so "report.v2" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    try {
        WaitCursor wait;
        exportPdf(*m_pages, path);
    } catch (const DbError& e) {
        msgError(e.description(), QStringLiteral("印表錯誤"), MsgIcon::Critical);
    } catch (const ReportError& e) {
        msgError(e.description(), QStringLiteral("印表錯誤"), MsgIcon::Critical);
    }
}

} // namespace platform
