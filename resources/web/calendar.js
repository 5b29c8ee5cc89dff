// The calendar: month, week and day views on UTC days. The program drives it through
// calendar.fullCalendar(command, view): "changeView" with "month", "agendaWeek" or "agendaDay",
// "today", "next" and "prev".
(function () {
  var names = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
  var monthNames = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September',
    'October', 'November', 'December'];
  var state = {view: 'month', date: null, entries: [], page: null};

  function dayStart(date) { return new Date(Date.UTC(date.getUTCFullYear(), date.getUTCMonth(), date.getUTCDate())); }
  function addDays(date, n) { return new Date(+date + n * 86400e3); }
  function pad(n) { return (n < 10 ? '0' : '') + n; }
  function dayText(date) { return date.getUTCFullYear() + '-' + pad(date.getUTCMonth() + 1) + '-' + pad(date.getUTCDate()); }

  // The first and the day after the last day shown.
  function range() {
    var day = dayStart(state.date);
    if (state.view === 'agendaDay') return [day, addDays(day, 1)];
    if (state.view === 'agendaWeek') {
      var first = addDays(day, -day.getUTCDay());
      return [first, addDays(first, 7)];
    }
    var monthFirst = new Date(Date.UTC(day.getUTCFullYear(), day.getUTCMonth(), 1));
    var gridFirst = addDays(monthFirst, -monthFirst.getUTCDay());
    return [gridFirst, addDays(gridFirst, 42)];
  }

  function title() {
    var r = range();
    if (state.view === 'month') return monthNames[state.date.getUTCMonth()] + ' ' + state.date.getUTCFullYear();
    if (state.view === 'agendaDay') return dayText(r[0]);
    return dayText(r[0]) + ' – ' + dayText(addDays(r[1], -1));
  }

  function eventsOfDay(day) {
    var next = addDays(day, 1);
    return state.entries.filter(function (e) { return e.start < next && e.end >= day; });
  }

  function render() {
    var page = state.page;
    var r = range();
    document.documentElement.dataset.view = state.view;
    document.documentElement.dataset.rangeStart = dayText(r[0]);
    document.documentElement.dataset.rangeEnd = dayText(r[1]);

    var toolbar = ssbElement('div', 'toolbar');
    toolbar.appendChild(ssbElement('span', 'range', title()));
    var grid = ssbElement('div', state.view === 'month' ? 'month' : state.view === 'agendaWeek' ? 'week' : 'day');
    if (state.view !== 'agendaDay')
      for (var w = 0; w < 7; w++) if (state.view === 'month') grid.appendChild(ssbElement('div', 'weekday', names[w]));

    var shownMonth = state.date.getUTCMonth();
    for (var day = r[0]; day < r[1]; day = addDays(day, 1)) {
      var cell = ssbElement('div', 'daycell');
      if (state.view === 'month' && day.getUTCMonth() !== shownMonth) cell.classList.add('other');
      cell.appendChild(ssbElement('div', 'date', state.view === 'month' ? day.getUTCDate() :
        names[day.getUTCDay()] + ' ' + dayText(day)));
      eventsOfDay(day).forEach(function (e) {
        var item = ssbElement('span', 'event');
        item.appendChild(ssbElement('span', 'time', pad(e.start.getUTCHours()) + ':' + pad(e.start.getUTCMinutes())));
        item.appendChild(document.createTextNode(String(e.entry.title || '')));
        item.title = String(e.entry.title || '') + (e.entry.description ? ' — ' + e.entry.description : '');
        if (e.entry.className) item.classList.add(String(e.entry.className).replace(/[^A-Za-z0-9_-]/g, ''));
        item.dataset.eventId = String(e.entry.id);
        page.register(e.entry.objectid, item);
        cell.appendChild(item);
      });
      grid.appendChild(cell);
    }
    document.body.replaceChildren(toolbar, grid);
    page.markSelection();
    page.drawn();
  }

  window.calendar = {
    fullCalendar: function (command, view) {
      if (command === 'changeView' && (view === 'month' || view === 'agendaWeek' || view === 'agendaDay'))
        state.view = view;
      else if (command === 'today') state.date = dayStart(new Date());
      else if ((command === 'next' || command === 'prev') && state.date) {
        var sign = command === 'next' ? 1 : -1;
        if (state.view === 'month')
          state.date = new Date(Date.UTC(state.date.getUTCFullYear(), state.date.getUTCMonth() + sign, 1));
        else state.date = addDays(state.date, sign * (state.view === 'agendaWeek' ? 7 : 1));
      } else return;
      if (!state.date) state.date = dayStart(new Date());
      render();
    },
    view: function () { return state.view; }
  };

  state.page = ssbViewPage({
    draw: function (entries, page) {
      state.page = page;
      state.entries = [];
      entries.forEach(function (entry) {
        var start = ssbParseDate(entry.start);
        if (!start) return;
        var end = ssbParseDate(entry.end) || start;
        state.entries.push({entry: entry, start: start, end: end < start ? start : end});
      });
      // First shown: the day of the newest entry.
      if (!state.date) {
        var newest = state.entries.reduce(function (m, e) { return !m || e.start > m ? e.start : m; }, null);
        state.date = dayStart(newest || new Date());
      }
      render();
    }
  });
})();
