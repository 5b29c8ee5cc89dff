// The relation graph: a node per entry, an edge per relation, placed by a force layout. The first
// picture comes after the first step; the layout goes on for a bounded number of steps. Small graphs
// are SVG (an element per node and edge, with tool tips and labels); large ones are drawn on a canvas,
// which stays fast where thousands of elements would not, and count their items in data attributes.
(function () {
  window.calendar = {fullCalendar: function () {}};
  var kCanvasFrom = 1500; // nodes
  var simulation = null;

  function drawSVG(nodes, links, page, width, height) {
    var svg = d3.select(document.body).append('svg').attr('class', 'chart').attr('width', width).attr('height', height);
    var view = svg.append('g');
    svg.call(d3.zoom().scaleExtent([1 / 20, 20]).on('zoom', function () {
      view.attr('transform', d3.event.transform);
    }));
    var lines = view.append('g').selectAll('line').data(links).join('line').attr('class', 'link');
    var nodeGroup = view.append('g');
    var circles = nodeGroup.selectAll('circle').data(nodes).join('circle').attr('class', 'node').attr('r', 6);
    circles.each(function (node) {
      page.register(node.entry.objectid, this);
      this.appendChild(ssbSVGElement('title', null, node.entry.name || ''));
    });
    var labels = nodeGroup.selectAll('text').data(nodes).join('text').attr('class', 'label')
      .text(function (node) { return String(node.entry.name || ''); });
    return function place() {
      lines.attr('x1', function (l) { return l.source.x; }).attr('y1', function (l) { return l.source.y; })
        .attr('x2', function (l) { return l.target.x; }).attr('y2', function (l) { return l.target.y; });
      circles.attr('cx', function (n) { return n.x; }).attr('cy', function (n) { return n.y; });
      labels.attr('x', function (n) { return n.x + 8; }).attr('y', function (n) { return n.y + 3; });
    };
  }

  function drawCanvas(nodes, links, page, width, height) {
    var ratio = window.devicePixelRatio || 1;
    var canvas = ssbElement('canvas', 'chart');
    canvas.width = width * ratio;
    canvas.height = height * ratio;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.dataset.nodeCount = String(nodes.length);
    canvas.dataset.linkCount = String(links.length);
    document.body.appendChild(canvas);
    var context = canvas.getContext('2d');
    var transform = d3.zoomIdentity;
    var selected = new Set();
    var place = function () {
      context.save();
      context.setTransform(ratio, 0, 0, ratio, 0, 0);
      context.clearRect(0, 0, width, height);
      context.translate(transform.x, transform.y);
      context.scale(transform.k, transform.k);
      context.beginPath();
      links.forEach(function (l) { context.moveTo(l.source.x, l.source.y); context.lineTo(l.target.x, l.target.y); });
      context.strokeStyle = '#ccc';
      context.lineWidth = 0.5;
      context.stroke();
      context.beginPath();
      nodes.forEach(function (n) { context.moveTo(n.x + 3, n.y); context.arc(n.x, n.y, 3, 0, 2 * Math.PI); });
      context.fillStyle = '#5b8fd6';
      context.fill();
      context.beginPath();
      nodes.forEach(function (n) {
        if (selected.has(String(n.entry.objectid))) { context.moveTo(n.x + 5, n.y); context.arc(n.x, n.y, 5, 0, 2 * Math.PI); }
      });
      context.fillStyle = '#d62728';
      context.fill();
      context.restore();
    };
    d3.select(canvas).call(d3.zoom().scaleExtent([1 / 20, 20]).on('zoom', function () {
      transform = d3.event.transform;
      place();
    }));
    canvas.addEventListener('click', function (event) {
      var point = transform.invert([event.offsetX, event.offsetY]);
      var found = simulation && simulation.find(point[0], point[1], 8 / transform.k);
      if (found) ssbcallback('select', String(found.entry.objectid));
    });
    page.onSelection = function (ids) { selected = new Set(ids); place(); };
    return place;
  }

  function draw(data, page) {
    if (simulation) simulation.stop();
    document.body.replaceChildren();
    var width = Math.max(100, window.innerWidth);
    var height = Math.max(100, window.innerHeight);
    var nodes = (data && Array.isArray(data.nodes) ? data.nodes : []).map(function (entry) { return {entry: entry}; });
    var links = (data && Array.isArray(data.links) ? data.links : []).filter(function (link) {
      return link.source >= 0 && link.source < nodes.length && link.target >= 0 && link.target < nodes.length;
    }).map(function (link) { return {source: link.source, target: link.target}; });

    var big = nodes.length >= kCanvasFrom;
    simulation = d3.forceSimulation(nodes)
      .force('link', d3.forceLink(links).distance(big ? 20 : 40))
      .force('charge', d3.forceManyBody().strength(big ? -8 : -60).theta(big ? 1.2 : 0.9))
      .force('center', d3.forceCenter(width / 2, height / 2))
      .stop();
    // Fewer steps for larger graphs, so the whole layout stays within a bounded time.
    var total = Math.max(30, Math.min(300, Math.round(3e6 / Math.max(1, nodes.length + links.length))));
    simulation.alphaDecay(1 - Math.pow(0.001, 1 / total));
    simulation.tick(big ? 1 : 20);

    var place = big ? drawCanvas(nodes, links, page, width, height) : drawSVG(nodes, links, page, width, height);
    if (!big) page.onSelection = null;
    place();
    page.drawn();

    var steps = 0;
    var current = simulation;
    function step() {
      if (current !== simulation) return;
      var batch = big ? 3 : 5;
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
