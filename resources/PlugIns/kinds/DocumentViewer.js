// The recording plug-in for document and image viewers. Most run one process per document with the
// document on its command line, and title the window with the file name ("doc.pdf - 1/3 (100 dpi)"),
// the document's own title, or the full path; Okular tells its document over D-Bus.

function selected_files(info) {
    const w = host.frontWindow();
    if (!w)
        return null;
    const answer = { APP_NAME: w.wmClass || baseName(w.executable), WIN_NAME: w.title };
    const path = okularDocument(w) || documentOf(w);
    if (path)
        answer.CURRENT_PATH = path;
    return answer;
}

function okularDocument(w) {
    if (!/okular/i.test(w.wmClass) || !w.pid)
        return null;
    const reply = host.dbus("org.kde.okular-" + w.pid, "/okular", "org.kde.okular", "currentDocument", []);
    const document = reply && typeof reply[0] === "string" ? reply[0] : "";
    const p = document.startsWith("file://") ? fileUrlPath(document) : document;
    return p && p.startsWith("/") ? p : null;
}

// The file the title names (as a full path, or by name among the command line's files and in the
// working folder), else the only file on the command line.
function documentOf(w) {
    const pieces = [w.title].concat(w.title.split(/\s+[-\u2013\u2014|]\s+/)).map(p => p.trim());
    for (const piece of pieces) {
        const p = expandHome(piece);
        if (p.startsWith("/") && isFile(p))
            return p;
    }
    const files = commandLineFiles(w);
    const named = files.find(p => pieces.includes(baseName(p)) || w.title.startsWith(baseName(p) + " "));
    if (named)
        return named;
    for (const piece of pieces) {
        if (w.cwd && piece && !piece.includes("/") && isFile(w.cwd + "/" + piece))
            return w.cwd + "/" + piece;
    }
    return files.length === 1 ? files[0] : null;
}

function commandLineFiles(w) {
    const out = [];
    const args = w.commandLine || [];
    for (let i = 1; i < args.length; ++i) {
        if (!args[i] || args[i].startsWith("-"))
            continue;
        let p = args[i].startsWith("file://") ? fileUrlPath(args[i]) : expandHome(args[i]);
        if (p && !p.startsWith("/") && w.cwd)
            p = w.cwd + "/" + p;
        if (p && isFile(p))
            out.push(p);
    }
    return out;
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

function isFile(p) {
    const s = p.startsWith("/") ? host.stat(p) : null;
    return s !== null && s.type === "file";
}

function baseName(p) {
    return p ? p.substring(p.lastIndexOf("/") + 1) : "";
}
