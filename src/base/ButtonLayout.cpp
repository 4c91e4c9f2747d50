#include "base/ButtonLayout.h"

#include <QSize>

PanelLayout ComputePanelLayout(const std::array<int, PanelFunctionCount> &configuredOrder, int scale,
                               int columns, int heightWin, int statusBarHeight)
{
    PanelLayout layout;

    // Places: configured values rank the functions, equal values keep function order.
    std::array<int, PanelFunctionCount> wanted{};
    for (int i = 0; i < PanelFunctionCount; ++i)
        wanted[i] = std::max(configuredOrder[i], 0);
    if (std::all_of(wanted.begin(), wanted.end(), [](int v) { return v == 0; }))
        wanted[0] = 1;
    std::array<int, PanelFunctionCount> functionAtPlace{}; // index by place-1, function index
    int placed = 0;
    for (int place = 1; place <= PanelFunctionCount; ++place) {
        int best = -1;
        for (int i = 0; i < PanelFunctionCount; ++i) {
            if (wanted[i] > 0 && layout.buttonOrder[i] == 0 && (best < 0 || wanted[i] < wanted[best]))
                best = i;
        }
        if (best < 0)
            break;
        layout.buttonOrder[best] = place;
        functionAtPlace[placed++] = best;
    }
    layout.visibleFunctionCount = placed;

    const int s = std::max(scale, 30);
    layout.scale = s;
    layout.glyphSize = DesignGlyphSize * s / 100;
    layout.buttonHeight = (DesignButtonHeight - 10) * s / 100 + 10;
    layout.buttonWidth = (DesignButtonWidth - 30) * s / 100 + 30;
    layout.columns = std::max(columns, 1);

    const int gap = s * 10 / 100;
    const int topMargin = s * 8 / 100;
    int row = 1;
    int column = 1;
    for (int n = 1; n <= placed; ++n) {
        const int f = functionAtPlace[n - 1];
        const int top = (gap + layout.buttonHeight) * (row - 1) + topMargin;
        const int left = (gap + layout.buttonWidth) * (column - 1) + gap;
        layout.buttonPos[f] = QPoint(left, top);
        layout.tabOrder[f] = 2 * n - 1;
        layout.panelTop = gap + top + layout.buttonHeight;
        if (++column > layout.columns) {
            column = 1;
            if (n < placed)
                ++row;
        }
    }
    layout.rows = row;

    layout.baseHeight = heightWin > 0
                            ? heightWin
                            : (gap + layout.buttonHeight) * row + topMargin + statusBarHeight;
    layout.windowWidth = (gap + layout.buttonWidth) * layout.columns + gap;
    return layout;
}

PanelLayout LayoutButtonPanel(Settings &settings)
{
    std::array<int, PanelFunctionCount> configured{};
    for (int f = 1; f <= PanelFunctionCount; ++f)
        configured[f - 1] = buttonOrderValue(settings, f);
    const PanelLayout layout =
        ComputePanelLayout(configured, settings.Skalierung, settings.Spalten, settings.HeightWin,
                           settings.StatusBarVisible ? DesignStatusBarHeight : 0);
    for (int f = 1; f <= PanelFunctionCount; ++f)
        *buttonOrderField(settings, f) = layout.buttonOrder[f - 1];
    settings.Skalierung = layout.scale;
    settings.Spalten = layout.columns;
    return layout;
}

FittedLayout FitPanelLayout(const std::array<int, PanelFunctionCount> &order, int scale, int columns, int heightWin,
                            int statusBarHeight, QSize room)
{
    const int height = heightWin > 0 ? std::min(heightWin, room.height()) : heightWin;
    const auto layoutWith = [&](int s, int c) { return ComputePanelLayout(order, s, c, height, statusBarHeight); };
    const auto fits = [&](const PanelLayout &l) {
        return l.baseHeight <= room.height() && l.windowWidth <= room.width();
    };
    FittedLayout fitted{layoutWith(scale, columns), {}};
    if (fits(fitted.layout))
        return fitted;
    const int configuredColumns = fitted.layout.columns;
    const int configuredScale = fitted.layout.scale;
    for (int c = configuredColumns + 1; c <= fitted.layout.visibleFunctionCount; ++c) {
        const PanelLayout wider = layoutWith(configuredScale, c);
        if (wider.windowWidth > room.width())
            break;
        if (fits(wider)) {
            fitted.layout = wider;
            fitted.note = QStringLiteral("Fenster passt nicht auf den Bildschirm: %1 Spalten statt %2").arg(c).arg(configuredColumns);
            return fitted;
        }
    }
    int s = configuredScale;
    while (s > MinSkalierung && !fits(layoutWith(s, configuredColumns)))
        --s;
    fitted.layout = layoutWith(s, configuredColumns);
    fitted.note = QStringLiteral("Fenster passt nicht auf den Bildschirm: Skalierung %1 % statt %2 %")
                      .arg(s)
                      .arg(configuredScale);
    return fitted;
}

QPoint WindowPosition(int xpos, int ypos, QSize desktop, QSize window)
{
    const int left = xpos > 0 ? xpos : desktop.width() + xpos - window.width();
    const int top = ypos > 0 ? ypos : desktop.height() + ypos - window.height();
    return {left, top};
}
