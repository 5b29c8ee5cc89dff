// The thumbnail grid: a cell per entry with its picture, its file name and its application.
(function () {
  ssbViewPage({
    draw: function (entries, page) {
      var grid = ssbElement('div', 'grid');
      entries.forEach(function (entry) {
        var cell = ssbElement('div', 'cell');
        cell.title = String(entry.file_name || '');
        cell.appendChild(ssbImage(entry.ximg));
        cell.appendChild(ssbElement('span', 'caption', entry.file_name || ''));
        cell.appendChild(ssbElement('span', 'app', entry.app_name || ''));
        page.register(entry.objectid, cell);
        grid.appendChild(cell);
      });
      document.body.replaceChildren(grid);
      page.drawn();
    }
  });
})();
