// The relation graph: a node per entry, an edge per relation, placed by a force layout. The first
// picture comes after a few steps; the layout goes on for a bounded number of steps.
(function () {
  window.calendar = {fullCalendar: function () {}};
  var simulation = null;

  function draw(data, page) {
    if (simulation) simulation.stop();
    var width = Math.max(100, window.innerWidth);
    var height = Math.max(100, window.innerHeight);
    var nodes = (data && Array.isArray(data.nodes) ? data.nodes : []).map(function (entry) { return {entry: entry}; });
    var links = (data && Array.isArray(data.links) ? data.links : []).filter(function (link) {
      return link.source >= 0 && link.source < nodes.length && link.target >= 0 && link.target < nodes.length;
    }).map(function (link) { return {source: link.source, target: link.target}; });

    var svg = d3.select(document.body).selectAll('svg.chart').data([0]).join('svg')
      .attr('class', 'chart').attr('width', width).attr('height', height);
    svg.selectAll('*').remove();
    var view = svg.append('g');
    svg.call(d3.zoom().scaleExtent([1 / 20, 20]).on('zoom', function () {
      view.attr('transform', d3.event.transform);
    }));

    var big = nodes.length > 2000;
    simulation = d3.forceSimulation(nodes)
      .force('link', d3.forceLink(links).distance(40))
      .force('charge', d3.forceManyBody().strength(big ? -8 : -60).theta(big ? 1.2 : 0.9))
      .force('center', d3.forceCenter(width / 2, height / 2))
      .stop();
    // Fewer steps for larger graphs, so the whole layout stays within a bounded time.
    var total = Math.max(30, Math.min(300, Math.round(3e6 / Math.max(1, nodes.length + links.length))));
    simulation.alphaDecay(1 - Math.pow(0.001, 1 / total));
    simulation.tick(big ? 1 : 20);

    var lineGroup = view.append('g');
    var nodeGroup = view.append('g');
    var lines = lineGroup.selectAll('line').data(links).join('line').attr('class', 'link');
    var circles = nodeGroup.selectAll('circle').data(nodes).join('circle').attr('class', 'node').attr('r', big ? 3 : 6);
    circles.each(function (node) {
      page.register(node.entry.objectid, this);
      this.appendChild(ssbSVGElement('title', null, node.entry.name || ''));
    });
    var labels = big ? null : nodeGroup.selectAll('text').data(nodes).join('text').attr('class', 'label')
      .text(function (node) { return String(node.entry.name || ''); });

    function place() {
      lines.attr('x1', function (l) { return l.source.x; }).attr('y1', function (l) { return l.source.y; })
        .attr('x2', function (l) { return l.target.x; }).attr('y2', function (l) { return l.target.y; });
      circles.attr('cx', function (n) { return n.x; }).attr('cy', function (n) { return n.y; });
      if (labels) labels.attr('x', function (n) { return n.x + 8; }).attr('y', function (n) { return n.y + 3; });
    }
    place();
    page.drawn();

    var steps = 0;
    var current = simulation;
    function step() {
      if (current !== simulation) return;
      var batch = big ? 1 : 5;
      current.tick(batch);
      steps += batch;
      place();
      if (steps < total) requestAnimationFrame(step);
    }
    requestAnimationFrame(step);
  }

  var page = ssbViewPage({draw: draw, empty: {nodes: [], links: []}});
  window.addEventListener('resize', function () { page.reload(); });
})();
