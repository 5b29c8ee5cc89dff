// The recording plug-in for web browsers. X11 shows only the page title, followed by the browser's
// name ("Page - Chromium", "Page \u2014 Mozilla Firefox"); the address stays inside the browser. A
// page without a title of its own is titled with its address, which then is the answer's path.
// Otherwise the address comes from the browser's history: the latest visit, within the last few
// minutes, of a page with that title. The history is read from a copy (the browser keeps its file
// locked); a page it does not know (a private window, a visit not yet written) keeps the title only.

// A visit reaches the history within seconds; older visits of the same title may be another page.
const RECENT_VISIT_MS = 10 * 60 * 1000;
// The page a window was last found to show: while the window keeps that title, a page read for longer
// than the limit keeps its address.
let lastFound = null;
// Chromium counts microseconds since 1601-01-01 UTC, Firefox since 1970.
const CHROMIUM_EPOCH_OFFSET_MS = 11644473600000;

// Chromium-family browsers by the names their windows and programs carry, and their folders under
// the configuration folder. "chromium" is tried before "chrome".
const CHROMIUM_FAMILY = [
    { name: /chromium/i, folder: "chromium" },
    { name: /chrome/i, folder: "google-chrome" },
    { name: /brave/i, folder: "BraveSoftware/Brave-Browser" },
    { name: /vivaldi/i, folder: "vivaldi" },
    { name: /edge/i, folder: "microsoft-edge" },
];

function selected_files(info) {
    const w = host.frontWindow();
    if (!w)
        return null;
    // Everything before the last dash; browser names hold none.
    const m = /^(.*\S)\s+[-\u2013\u2014]\s+[^-\u2013\u2014]*$/.exec(w.title);
    const page = m ? m[1] : w.title.trim();
    const answer = { APP_NAME: w.wmClass || baseName(w.executable), WIN_NAME: page };
    let path = null;
    if (/^(https?|ftp|file):\/\/\S+$/.test(page))
        path = page;
    else if (page.startsWith("/") && host.stat(page) !== null)
        path = page;
    else if (page) {
        path = visitedAddress(w, page);
        if (path)
            lastFound = { windowId: w.windowId, title: page, path: path };
        else if (lastFound && lastFound.windowId === w.windowId && lastFound.title === page)
            path = lastFound.path;
    }
    if (path)
        answer.CURRENT_PATH = withoutCredentials(path);
    return answer;
}

function baseName(p) {
    return p ? p.substring(p.lastIndexOf("/") + 1) : "";
}

// "https://user:secret@host/a" -> "https://host/a": what a page needs to log in is not recorded.
function withoutCredentials(url) {
    return url.replace(/^([a-z][a-z0-9+.\-]*:\/\/)[^\/?#]*@/i, "$1");
}

function visitedAddress(w, title) {
    const names = [w.wmClass, w.wmInstance, baseName(w.executable),
                   (w.properties || {})._GTK_APPLICATION_ID].filter(Boolean).join(" ");
    const since = Date.now() - RECENT_VISIT_MS;
    if (/firefox|iceweasel|navigator/i.test(names)) {
        const places = firefoxPlaces(w);
        return places && latestVisit(places, "SELECT url FROM moz_places WHERE title = ? AND last_visit_date >= ? " +
                                     "ORDER BY last_visit_date DESC LIMIT 1", [title, since * 1000]);
    }
    const family = CHROMIUM_FAMILY.find(b => b.name.test(names));
    if (!family)
        return null;
    const history = chromiumHistory(w, family);
    return history && latestVisit(history, "SELECT url FROM urls WHERE title = ? AND last_visit_time >= ? " +
                                  "ORDER BY last_visit_time DESC LIMIT 1",
                                  [title, (since + CHROMIUM_EPOCH_OFFSET_MS) * 1000]);
}

function latestVisit(database, sql, params) {
    const rows = host.queryDatabaseCopy(database, sql, params);
    return rows && rows.length && typeof rows[0][0] === "string" && rows[0][0] ? rows[0][0] : null;
}

function isFile(p) {
    const s = host.stat(p);
    return s !== null && s.type === "file";
}

// The value of a "--name=value" option on the command line; Chromium joins its arguments into one.
function option(w, name) {
    const line = (w.commandLine || []).join(" ");
    const m = new RegExp("(?:^|\\s)--?" + name + "=(\\S+)").exec(line);
    return m ? m[1] : null;
}

// The profile in use: the window's own folder (its instance name carries it when the browser was
// started with one), else the browser's usual folder; within it the last used profile.
function chromiumHistory(w, family) {
    const own = /\((\/[^)]*)\)\s*$/.exec(w.wmInstance || "");
    const folder = (own && own[1]) || option(w, "user-data-dir") || host.configHome + "/" + family.folder;
    let profile = option(w, "profile-directory");
    if (!profile) {
        try {
            const state = JSON.parse(host.readFile(folder + "/Local State") || "{}");
            profile = state.profile && state.profile.last_used;
        } catch (e) {
            profile = null;
        }
    }
    for (const name of [profile, "Default"]) {
        if (name && !name.includes("/") && name !== ".." && isFile(folder + "/" + name + "/History"))
            return folder + "/" + name + "/History";
    }
    // Asked all the same, so that the log says where the history was looked for.
    return folder + "/Default/History";
}

// The profile that profiles.ini marks as the default (the install's default first), or the one the
// command line names.
function firefoxPlaces(w) {
    const args = w.commandLine || [];
    const at = args.indexOf("-profile");
    if (at >= 0 && args[at + 1] && isFile(args[at + 1] + "/places.sqlite"))
        return args[at + 1] + "/places.sqlite";
    const base = host.home + "/.mozilla/firefox";
    const ini = host.readFile(base + "/profiles.ini");
    if (!ini)
        return null;
    const sections = [];
    for (const line of ini.split(/\r?\n/)) {
        const head = /^\s*\[(.*)\]\s*$/.exec(line);
        if (head)
            sections.push({ name: head[1] });
        const pair = /^\s*([^=]+?)\s*=\s*(.*?)\s*$/.exec(line);
        if (pair && sections.length)
            sections[sections.length - 1][pair[1]] = pair[2];
    }
    const install = sections.find(s => s.name.startsWith("Install") && s.Default);
    const profile = install ? sections.find(s => s.Path === install.Default) || { Path: install.Default, IsRelative: "1" }
                            : sections.find(s => s.name.startsWith("Profile") && s.Default === "1" && s.Path)
                              || sections.find(s => s.name.startsWith("Profile") && s.Path);
    if (!profile)
        return null;
    const folder = profile.IsRelative === "0" ? profile.Path : base + "/" + profile.Path;
    return isFile(folder + "/places.sqlite") ? folder + "/places.sqlite" : null;
}
