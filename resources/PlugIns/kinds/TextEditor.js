// The recording plug-in for text editors. Their titles name the document, with a leading "*" while it
// has unsaved changes: GTK editors as "notes.txt (~/folder) - gedit", Geany as
// "notes.txt - /folder - Geany", most others by the full path. A single-instance editor keeps the
// command line of the first document it opened, so the command line counts only for a file the
// title names.

function selected_files(info) {
    const w = host.frontWindow();
    if (!w)
        return null;
    const answer = { APP_NAME: w.wmClass || baseName(w.executable), WIN_NAME: w.title };
    const title = w.title.replace(/^[*\u2022\u25cf]\s*/, "");
    const path = documentInTitle(title) || commandLineFileNamed(w, title);
    if (path)
        answer.CURRENT_PATH = path;
    return answer;
}

const separator = /\s+[-\u2013\u2014]\s+/g;

// The title and each of its beginnings that ends before a " - ", longest first, and its pieces.
function titleParts(title) {
    const ends = [title.length];
    for (let m; (m = separator.exec(title)) !== null;)
        ends.push(m.index);
    ends.sort((a, b) => b - a);
    return { prefixes: ends.map(e => title.substring(0, e)), pieces: title.split(separator) };
}

function documentInTitle(title) {
    const parts = titleParts(title);
    for (const prefix of parts.prefixes) {
        const inFolder = /^(.+?) \(((?:~|\/).*)\)$/.exec(prefix);
        const p = inFolder ? expandHome(inFolder[2]) + "/" + inFolder[1] : expandHome(prefix);
        if (p.startsWith("/") && isFile(p))
            return p;
    }
    for (let i = 0; i + 1 < parts.pieces.length; ++i) {
        const folder = expandHome(parts.pieces[i + 1]);
        if (folder.startsWith("/") && isFile(folder + "/" + parts.pieces[i]))
            return folder + "/" + parts.pieces[i];
    }
    return null;
}

function commandLineFileNamed(w, title) {
    const args = w.commandLine || [];
    for (let i = 1; i < args.length; ++i) {
        if (!args[i] || args[i].startsWith("-"))
            continue;
        const p = args[i].startsWith("/") || !w.cwd ? expandHome(args[i]) : w.cwd + "/" + args[i];
        if (p.startsWith("/") && title.includes(baseName(p)) && isFile(p))
            return p;
    }
    return null;
}

function expandHome(p) {
    return p === "~" || p.startsWith("~/") ? host.home + p.substring(1) : p;
}

function isFile(p) {
    const s = host.stat(p);
    return s !== null && s.type === "file";
}

function baseName(p) {
    return p ? p.substring(p.lastIndexOf("/") + 1) : "";
}
