// The printable report: a row per entry with its picture, title, application and location (as text).
(function () {
  ssbViewPage({
    draw: function (entries, page) {
      var table = ssbElement('table', 'report-table');
      var body = ssbElement('tbody');
      entries.forEach(function (entry) {
        var row = ssbElement('tr', 'report-row');
        var pictureCell = ssbElement('td', 'picture');
        pictureCell.appendChild(ssbImage(entry.ximg));
        var textCell = ssbElement('td', 'text');
        textCell.appendChild(ssbElement('div', 'title', entry.title || ''));
        textCell.appendChild(ssbElement('div', 'app', entry.app_name || ''));
        textCell.appendChild(ssbElement('div', 'url', entry.url || ''));
        row.appendChild(pictureCell);
        row.appendChild(textCell);
        page.register(entry.objectid, row);
        body.appendChild(row);
      });
      table.appendChild(body);
      document.body.replaceChildren(table);
      page.drawn();
    }
  });
})();
