// The modal preview window of a report: pages through the laid-out pages, zooms, prints (with the
// printer dialog) and prints to PDF. Keys: Page Down / Page Up, Ctrl+Home / Ctrl+End, + and -,
// Esc closes. It shows the first page at once and lays out the rest while it waits for the user;
// the number of pages is shown once it is known.
#pragma once
#include <functional>
#include "platform/Forms.h"
#include "platform/report/PageModel.h"

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTimer;

namespace platform {

class ReportPageView;

class ReportPreview : public Form {
    Q_OBJECT
public:
    // objectName "frmReportPreview"; controls cmdPrint, cmdPdf, cmdFirst, cmdPrevious, cmdNext,
    // cmdLast, spnPage, lblPageCount, cboZoom, cmdClose.
    explicit ReportPreview(std::shared_ptr<const PageModel> pages, QWidget* parent = nullptr);
    ~ReportPreview() override;

    int currentPage() const { return m_page; } // 0-based
    void showPage(int page);
    // Zoom in percent; 0 fits the page width, -1 the whole page.
    void setZoom(int percent);
    double scale() const; // screen pixels per twip

    // Whether the pages were printed from the window (the printer dialog was not cancelled).
    bool printed() const { return m_printed; }

    bool keyDown(QKeyEvent* event, QWidget* target) override;

private:
    void layOutMore();
    // Runs a layout step; a failure stops the layout and is shown (false).
    bool layOut(const std::function<void()>& step);
    void updatePageCount();
    int lastPage();
    void printFromPreview();
    void printToPdf();
    void updateView();
    void zoomStep(int direction);

    std::shared_ptr<const PageModel> m_pages;
    int m_page = 0;
    int m_zoom = 100;
    bool m_printed = false;
    ReportPageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
    QTimer* m_layoutTimer = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

} // namespace platform
