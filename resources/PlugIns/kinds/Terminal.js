// The recording plug-in for terminals. The terminal itself knows nothing of the document: the
// programs running inside it do. A pager or editor names its file on its command line; a shell sits
// in its working folder, which shells also put in the title ("user@host: ~/folder").

function selected_files(info) {
    const w = host.frontWindow();
    if (!w)
        return null;
    const answer = { APP_NAME: w.wmClass || baseName(w.executable), WIN_NAME: w.title };
    const programs = innermostPrograms(w.pid);
    const path = fileOfProgram(programs, w.title) || folderInTitle(w.title) ||
        (programs.length ? programs[0].cwd : null);
    if (path)
        answer.CURRENT_PATH = path;
    return answer;
}

// The processes below the terminal that run nothing themselves: what each tab shows.
function innermostPrograms(pid) {
    const out = [];
    const pending = host.children(pid) || [];
    for (let seen = 0; pending.length && seen < 64; ++seen) {
        const p = pending.shift();
        const children = host.children(p.pid) || [];
        if (children.length)
            pending.push(...children);
        else
            out.push(p);
    }
    return out;
}

// A file named on a program's command line; with several tabs, the one the title names first.
function fileOfProgram(programs, title) {
    const files = [];
    for (const p of programs) {
        const args = p.commandLine || [];
        for (let i = 1; i < args.length; ++i) {
            if (!args[i] || args[i].startsWith("-"))
                continue;
            const path = args[i].startsWith("/") ? args[i] : p.cwd ? p.cwd + "/" + args[i] : null;
            if (path && typeOf(path) === "file")
                files.push({ path: path, program: baseName(args[0]) });
        }
    }
    const named = files.find(f => title.includes(baseName(f.path)) || (f.program && title.includes(f.program)));
    return named ? named.path : files.length ? files[0].path : null;
}

function folderInTitle(title) {
    const m = /(?:^|[\s:])(~(?=\/|$)[^:]*|\/[^:]*)$/.exec(title.trim());
    if (!m)
        return null;
    const p = m[1] === "~" || m[1].startsWith("~/") ? host.home + m[1].substring(1) : m[1];
    return typeOf(p) === "folder" ? p.replace(/(.)\/+$/, "$1") : null;
}

function typeOf(p) {
    const s = host.stat(p);
    return s ? s.type : null;
}

function baseName(p) {
    return p ? p.substring(p.lastIndexOf("/") + 1) : "";
}
