// The recording plug-in for web browsers. X11 shows only the page title, followed by the browser's
// name ("Page - Chromium", "Page \u2014 Mozilla Firefox"); the address stays inside the browser. A
// page without a title of its own is titled with its address, which then is the answer's path.

function selected_files(info) {
    const w = host.frontWindow();
    if (!w)
        return null;
    // Everything before the last dash; browser names hold none.
    const m = /^(.*\S)\s+[-\u2013\u2014]\s+[^-\u2013\u2014]*$/.exec(w.title);
    const page = m ? m[1] : w.title.trim();
    const answer = { APP_NAME: w.wmClass || baseName(w.executable), WIN_NAME: page };
    if (/^(https?|ftp|file):\/\/\S+$/.test(page))
        answer.CURRENT_PATH = page;
    else if (page.startsWith("/") && host.stat(page) !== null)
        answer.CURRENT_PATH = page;
    return answer;
}

function baseName(p) {
    return p ? p.substring(p.lastIndexOf("/") + 1) : "";
}
