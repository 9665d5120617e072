// frm主畫面: the program's main window and menu. Eight group buttons switch between nine stacked
// panels; each group panel holds picture items that open one form each through ShowForm; the
// status bar shows the number of logged-in workstations, refreshed every ten seconds.
#pragma once
#include "core/MenuForms.h"
#include "platform/Forms.h"

#include <QList>
#include <QString>

class QLabel;
class QTimer;
class MenuImage;

class MainWindow : public platform::Form {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // Opens one work form (modeless from the menu): the main window is disabled and the hourglass
    // shown meanwhile; every error is ignored. A form that is already open comes to the front.
    void ShowForm(const FormFactory& form, bool modal);
    // Makes one of the nine panels the visible one.
    void ShowPanel(QWidget* panel);
    void ShowHomePanel();
    // Frames the menu item under the pointer (and only that one).
    void HighlightMenuImage(QWidget* image);
    // Hides the alternative images (name ending in "2", Tag not "-1"), then shows the given one.
    void HideAltImages(QWidget* image);

    // The panel shown now.
    QWidget* visiblePanel() const;
    // The timer's work: the count of SYSUSER into status panel 2 (unchanged when unreadable).
    void refreshLoggedInCount();
    // Enables the items whose forms exist (after a subsystem has registered its forms).
    void refreshMenuItems();
    // Closes the window as its close box does (asks first).
    bool closeAsUser();

protected:
    void activated(bool first) override;
    bool queryUnload() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class UnloadMode { User, Code, System };
    void buildMenu(QWidget* background);
    void itemClicked(MenuImage* item);
    void leaveProgram();
    void showAbout();

    QList<QWidget*> m_panels;     // the nine panels in ShowPanel's order, the home panel first
    QList<MenuImage*> m_items;
    QTimer* m_timer = nullptr;    // Timer1
    QLabel* m_countPanel = nullptr;
    bool m_firstActivation = true;
    bool m_leaving = false;
    bool m_userClose = false;
    UnloadMode m_unloadMode = UnloadMode::Code;
};
