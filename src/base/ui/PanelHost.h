#pragma once

struct PanelLayout;
class QWidget;

// The part of the main window that the PC list lives in: the area below the buttons, and the
// window height that grows and shrinks with the list. The main window implements it; the PC
// panel sees nothing else of the window.
class PanelHost
{
public:
    virtual ~PanelHost() = default;

    // The widget the buttons and the PC list are children of.
    virtual QWidget *panelArea() const = 0;
    virtual const PanelLayout &panelLayout() const = 0;
    // Sets panel plus status bar to this height; the menu bar comes on top.
    virtual void setClientHeight(int height) = 0;
};
