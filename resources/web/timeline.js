// The timeline: a UTC time axis that zooms and pans; a bar per entry that lasted, a mark per moment.
(function () {
  var margin = {top: 10, right: 20, bottom: 30, left: 20};
  var laneHeight = 18;

  function draw(entries, page) {
    var width = Math.max(200, window.innerWidth);
    var height = Math.max(120, window.innerHeight);
    var events = [];
    entries.forEach(function (entry) {
      var start = ssbParseDate(entry.start);
      if (!start) return;
      var end = entry.durationEvent ? ssbParseDate(entry.end) : null;
      events.push({entry: entry, start: start, end: end || start, span: !!(entry.durationEvent && end)});
    });
    events.sort(function (a, b) { return a.start - b.start; });

    // Lanes: each event goes into the first lane whose last event has ended.
    var lanes = [];
    events.forEach(function (event) {
      for (var i = 0; i < lanes.length; i++)
        if (lanes[i] < event.start) { event.lane = i; lanes[i] = event.end; return; }
      event.lane = lanes.length;
      lanes.push(event.end);
    });

    var extent = d3.extent(events.reduce(function (all, e) { all.push(e.start, e.end); return all; }, []));
    if (!extent[0]) extent = [new Date(Date.now() - 3600e3), new Date()];
    if (+extent[0] === +extent[1]) extent = [new Date(+extent[0] - 1800e3), new Date(+extent[1] + 1800e3)];
    var x = d3.scaleUtc().domain(extent).range([margin.left, width - margin.right]).nice();

    var svg = d3.select(document.body).selectAll('svg.chart').data([0]).join('svg')
      .attr('class', 'chart').attr('width', width).attr('height', height);
    svg.selectAll('*').remove();
    var plot = svg.append('g');
    var axis = svg.append('g').attr('class', 'axis').attr('transform', 'translate(0,' + (height - margin.bottom) + ')');
    var lane = function (e) { return margin.top + (e.lane % Math.max(1, Math.floor((height - margin.top - margin.bottom) / laneHeight))) * laneHeight; };

    var bars = plot.selectAll('rect.bar').data(events.filter(function (e) { return e.span; })).join('rect')
      .attr('class', 'bar').attr('height', laneHeight - 4);
    var marks = plot.selectAll('circle.mark').data(events.filter(function (e) { return !e.span; })).join('circle')
      .attr('class', 'mark').attr('r', 5);
    var labels = plot.selectAll('text.label').data(events).join('text').attr('class', 'label')
      .text(function (e) { return String(e.entry.title || ''); });
    bars.each(function (e) { page.register(e.entry.objectid, this); this.appendChild(ssbSVGElement('title', null, e.entry.title || '')); });
    marks.each(function (e) { page.register(e.entry.objectid, this); this.appendChild(ssbSVGElement('title', null, e.entry.title || '')); });

    function place(scale) {
      axis.call(d3.axisBottom(scale).ticks(Math.max(2, Math.floor(width / 110))));
      bars.attr('x', function (e) { return scale(e.start); }).attr('y', lane)
        .attr('width', function (e) { return Math.max(2, scale(e.end) - scale(e.start)); });
      marks.attr('cx', function (e) { return scale(e.start); }).attr('cy', function (e) { return lane(e) + laneHeight / 2 - 2; });
      labels.attr('x', function (e) { return (e.span ? scale(e.start) : scale(e.start) + 7) + 2; })
        .attr('y', function (e) { return lane(e) + laneHeight / 2 + 2; });
    }
    place(x);
    svg.call(d3.zoom().scaleExtent([1 / 50, 100000]).on('zoom', function () {
      place(d3.event.transform.rescaleX(x));
    }));
    page.drawn();
  }

  var page = ssbViewPage({draw: draw});
  window.addEventListener('resize', function () { page.reload(); });
})();
