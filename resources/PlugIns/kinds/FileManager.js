// The recording plug-in for file managers, whose window shows a folder. Nautilus tells each window's
// folder over D-Bus; the others title the window with the folder's name ("Documents",
// "Documents - Thunar"), some with its full path. A name is looked up among the folders the program
// was started with, its working folder, the home folder and its subfolders, and the bookmarks.

function selected_files(info) {
    const w = host.frontWindow();
    if (!w)
        return null;
    const answer = { APP_NAME: w.wmClass || baseName(w.executable), WIN_NAME: w.title };
    const name = w.title.split(/\s+[-\u2013\u2014]\s+/)[0].trim();
    const path = windowLocation(w) || titledFolder(name) || folderNamed(name, w);
    if (path)
        answer.CURRENT_PATH = path;
    return answer;
}

// org.freedesktop.FileManager1's OpenWindowsWithLocations: {window object path: [folder URLs]}.
function windowLocation(w) {
    const windowPath = w.properties && w.properties._GTK_WINDOW_OBJECT_PATH;
    if (!windowPath)
        return null;
    const reply = host.dbus("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                            "org.freedesktop.DBus.Properties", "Get",
                            ["org.freedesktop.FileManager1", "OpenWindowsWithLocations"]);
    const locations = reply && reply[0] ? reply[0][windowPath] : null;
    const url = Array.isArray(locations) && typeof locations[0] === "string" ? locations[0] : "";
    const p = url.startsWith("file://") ? fileUrlPath(url) : null;
    return p && isFolder(p) ? p : null;
}

function titledFolder(name) {
    const p = expandHome(name);
    return p.startsWith("/") && isFolder(p) ? withoutTrailingSlash(p) : null;
}

function folderNamed(name, w) {
    if (!name)
        return null;
    const home = host.home;
    if (name === "Home" || name === baseName(home))
        return home;
    const candidates = startFolders(w).concat(w.cwd ? [w.cwd] : [], bookmarks());
    const found = candidates.find(p => baseName(p) === name && isFolder(p));
    if (found)
        return found;
    return !name.includes("/") && isFolder(home + "/" + name) ? home + "/" + name : null;
}

function startFolders(w) {
    const args = (w.commandLine || []).slice(1).filter(a => a && !a.startsWith("-"));
    return args.map(a => a.startsWith("file://") ? fileUrlPath(a) : expandHome(a))
        .map(p => p && !p.startsWith("/") && w.cwd ? w.cwd + "/" + p : p)
        .filter(p => p && p.startsWith("/"))
        .map(withoutTrailingSlash);
}

// GTK's bookmarks: one "file:///path [label]" a line.
function bookmarks() {
    const text = host.readFile(host.home + "/.config/gtk-3.0/bookmarks") || "";
    return text.split("\n").map(line => line.split(" ")[0]).filter(u => u.startsWith("file://"))
        .map(fileUrlPath).filter(p => p !== null).map(withoutTrailingSlash);
}

function fileUrlPath(url) {
    try {
        return decodeURIComponent(url.substring(7).replace(/^localhost(?=\/)/, ""));
    } catch (e) {
        return null;
    }
}

function expandHome(p) {
    return p === "~" || p.startsWith("~/") ? host.home + p.substring(1) : p;
}

function isFolder(p) {
    const s = p.startsWith("/") ? host.stat(p) : null;
    return s !== null && s.type === "folder";
}

function baseName(p) {
    return p ? p.substring(p.lastIndexOf("/") + 1) : "";
}

function withoutTrailingSlash(p) {
    return p.length > 1 && p.endsWith("/") ? p.replace(/\/+$/, "") || "/" : p;
}
