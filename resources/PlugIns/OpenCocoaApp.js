// Reopens a recorded application window: brings the window whose title matches WINDOW_TITLE to the
// front, the same title before a similar one and, among equals, a window of APPLICATION_ID.
// Answers 1 when it asked for a window, 0 when none matches.

function open_path(info) {
    const title = String(info.WINDOW_TITLE || "").trim();
    const windows = host.windows();
    if (!title || !windows)
        return 0;
    const app = String(info.APPLICATION_ID || "").toLowerCase();
    const ofApp = w => app !== "" && [w.wmClass, w.wmInstance].some(name => {
        const n = String(name || "").toLowerCase();
        return n !== "" && (n === app || n === app.substring(app.lastIndexOf(".") + 1));
    });
    const lower = title.toLowerCase();
    const matches = [
        w => w.title.trim() === title,
        w => w.title.trim().toLowerCase() === lower,
        w => w.title.toLowerCase().includes(lower),
    ];
    for (const match of matches) {
        const found = windows.filter(match);
        const best = found.find(ofApp) || found[0];
        if (best)
            return host.activateWindow(best.windowId) ? 1 : 0;
    }
    return 0;
}
