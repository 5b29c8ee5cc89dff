// The tree map: a tile per entry, as large as the time it lasted, as hot as it was looked at.
(function () {
  // The calendar's commands reach this page too; there is nothing to do with them.
  window.calendar = {fullCalendar: function () {}};

  function draw(entries, page) {
    var width = Math.max(100, window.innerWidth);
    var height = Math.max(100, window.innerHeight);
    var root = d3.hierarchy({children: entries})
      .sum(function (d) { return d.children ? 0 : Math.max(Number(d.data && d.data.$area) || 0, 1); });
    d3.treemap().size([width, height]).paddingInner(0).round(true)(root);
    var box = ssbElement('div', 'treemap-root');
    root.leaves().forEach(function (leaf) {
      var entry = leaf.data;
      var tile = ssbElement('div', 'tile', entry.name || '');
      tile.style.left = leaf.x0 + 'px';
      tile.style.top = leaf.y0 + 'px';
      tile.style.width = Math.max(0, leaf.x1 - leaf.x0) + 'px';
      tile.style.height = Math.max(0, leaf.y1 - leaf.y0) + 'px';
      var colour = String(entry.data && entry.data.$color || '');
      tile.style.backgroundColor = /^#[0-9A-Fa-f]{6}$/.test(colour) ? colour : '#000000';
      tile.title = String(entry.name || '');
      page.register(entry.objectid, tile);
      box.appendChild(tile);
    });
    document.body.replaceChildren(box);
    page.drawn();
  }

  var page = ssbViewPage({draw: draw});
  window.addEventListener('resize', function () { page.reload(); });
})();
