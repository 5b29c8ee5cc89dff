// The recording plug-in for any application without one of its own: the front window's title and,
// where one can be found, the document the window shows. In this order: a full path in the title;
// a file on the program's command line that the title names; a file the title names in the program's
// working folder; any other file on the command line (single-instance programs keep the command
// line of their first document, so a title that names another file wins over it).

function selected_files(info) {
    const w = host.frontWindow();
    if (!w)
        return null;
    const answer = { APP_NAME: w.wmClass || baseName(w.executable), WIN_NAME: w.title };
    const path = pathInTitle(w.title) || documentOnCommandLine(w);
    if (path)
        answer.CURRENT_PATH = path;
    return answer;
}

function documentOnCommandLine(w) {
    const files = commandLineFiles(w);
    return files.find(p => titleNames(w.title, baseName(p))) || fileNamedInTitle(w) || files[0] || null;
}

function expandHome(p) {
    return p === "~" || p.startsWith("~/") ? host.home + p.substring(1) : p;
}

function typeOf(p) {
    const s = host.stat(p);
    return s ? s.type : null;
}

function baseName(p) {
    return p ? p.substring(p.lastIndexOf("/") + 1) : "";
}

function withoutTrailingSlash(p) {
    return p.length > 1 && p.endsWith("/") ? p.replace(/\/+$/, "") || "/" : p;
}

// An argument as a path: file URLs decoded, "~" expanded, relative names taken in the folder.
function argumentPath(arg, folder) {
    if (arg.startsWith("file://")) {
        try {
            arg = decodeURIComponent(arg.substring(7).replace(/^localhost(?=\/)/, ""));
        } catch (e) {
            return null;
        }
    }
    arg = expandHome(arg);
    if (arg.startsWith("/"))
        return arg;
    return folder ? folder + "/" + arg : null;
}

// The existing files among the arguments, options left out.
function commandLineFiles(process) {
    const args = process.commandLine || [];
    const out = [];
    for (let i = 1; i < args.length; ++i) {
        if (!args[i] || args[i].startsWith("-"))
            continue;
        const p = argumentPath(args[i], process.cwd);
        if (p && typeOf(p) === "file")
            out.push(p);
    }
    return out;
}

// Whether the title holds the name as a whole word: "a.txt" in "a.txt - Editor", not in "data.txt".
function titleNames(title, name) {
    if (!name)
        return false;
    for (let at = title.indexOf(name); at >= 0; at = title.indexOf(name, at + 1)) {
        const before = at > 0 ? title.charAt(at - 1) : " ";
        const after = title.charAt(at + name.length) || " ";
        if (!/[\w.]/.test(before) && !/\w/.test(after))
            return true;
    }
    return false;
}

// "~/notes.txt - Editor", "*/srv/a b.txt", "user@host: ~/src": the longest path from a start that
// exists; a path may hold blanks, so it is cut only before a blank or closing punctuation.
function pathInTitle(title) {
    for (let start = 0; start < title.length; ++start) {
        const c = title.charAt(start);
        if (c !== "/" && c !== "~")
            continue;
        if (start > 0 && !/[\s(\[*"'\u201c\u00ab:]/.test(title.charAt(start - 1)))
            continue;
        if (c === "~" && !/^(\/|[\s)\]]|$)/.test(title.substring(start + 1, start + 2)))
            continue;
        const rest = title.substring(start);
        for (let end = rest.length; end > 0; --end) {
            if (end < rest.length && !/[\s)\]"'\u201d\u00bb,:]/.test(rest.charAt(end)))
                continue;
            const p = withoutTrailingSlash(expandHome(rest.substring(0, end)));
            if (typeOf(p))
                return p;
        }
    }
    return null;
}

// "doc.pdf - 1/3 (100 dpi)", "*notes.txt - Editor": a piece of the title that is a file in the
// working folder.
function fileNamedInTitle(w) {
    if (!w.cwd)
        return null;
    const pieces = [w.title].concat(w.title.split(/\s+[-\u2013\u2014|]\s+/));
    for (const piece of pieces) {
        const name = piece.replace(/^[*\u2022\u25cf]\s*/, "").trim();
        if (name && !name.includes("/") && name !== "." && name !== ".." && typeOf(w.cwd + "/" + name) === "file")
            return w.cwd + "/" + name;
    }
    return null;
}
