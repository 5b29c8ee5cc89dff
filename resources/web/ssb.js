// Requests of the program's own pages to the ssb-* schemes. The engine carries no request body to
// those schemes, so a body travels as base64 (of its UTF-8) in the header "ssb-body", up to 64 KiB.
(function () {
  function base64(text) {
    var bytes = new TextEncoder().encode(text);
    var binary = '';
    for (var i = 0; i < bytes.length; i++) binary += String.fromCharCode(bytes[i]);
    return btoa(binary);
  }

  // With a callback the request is asynchronous and the callback gets (status, text);
  // without one it is synchronous and the request is answered.
  function ssbRequest(method, url, body, callback) {
    var xhr = new XMLHttpRequest();
    xhr.open(method, url, !!callback);
    if (body !== undefined && body !== null) xhr.setRequestHeader('ssb-body', base64(String(body)));
    if (callback) {
      xhr.onloadend = function () { callback(xhr.status, xhr.responseText); };
    }
    xhr.send();
    return xhr;
  }

  window.ssbRequest = ssbRequest;
  window.ssbGet = function (url, callback) { return ssbRequest('GET', url, null, callback); };
  window.ssbPost = function (url, text, callback) { return ssbRequest('POST', url, text, callback); };
  // The parsed JSON answer, or null when the request failed.
  window.ssbGetJSON = function (url, callback) {
    var parse = function (status, text) {
      if (status !== 200) return null;
      try { return JSON.parse(text); } catch (e) { return null; }
    };
    if (callback) return ssbRequest('GET', url, null, function (s, t) { callback(parse(s, t)); });
    var xhr = ssbRequest('GET', url, null);
    return parse(xhr.status, xhr.responseText);
  };
})();

// Building the pages' elements: journal values go in as text only, and pictures only from the
// program's own sources.
(function () {
  var pictureSchemes = ['file:', 'ssb-xall:', 'ssb-call:'];

  // An element with an optional class and text (set as textContent, never parsed).
  window.ssbElement = function (tag, className, text) {
    var element = document.createElement(tag);
    if (className) element.className = className;
    if (text !== undefined && text !== null) element.textContent = String(text);
    return element;
  };
  // The same in the SVG namespace.
  window.ssbSVGElement = function (tag, className, text) {
    var element = document.createElementNS('http://www.w3.org/2000/svg', tag);
    if (className) element.setAttribute('class', className);
    if (text !== undefined && text !== null) element.textContent = String(text);
    return element;
  };
  // The source when it is one of the picture schemes, else the empty text.
  window.ssbPictureSource = function (source) {
    var text = String(source === undefined || source === null ? '' : source);
    for (var i = 0; i < pictureSchemes.length; i++)
      if (text.slice(0, pictureSchemes[i].length).toLowerCase() === pictureSchemes[i]) return text;
    return '';
  };
  window.ssbImage = function (source, className) {
    var image = window.ssbElement('img', className);
    var checked = window.ssbPictureSource(source);
    if (checked) image.src = checked;
    image.alt = '';
    return image;
  };

  var months = {Jan: 0, Feb: 1, Mar: 2, Apr: 3, May: 4, Jun: 5, Jul: 6, Aug: 7, Sep: 8, Oct: 9, Nov: 10, Dec: 11};
  // "Jan 5 2024 09:03:07 GMT" as a Date; null for anything else.
  window.ssbParseDate = function (text) {
    var m = /^([A-Z][a-z]{2}) (\d{1,2}) (\d{4}) (\d{2}):(\d{2}):(\d{2}) GMT$/.exec(String(text || ''));
    if (!m || !(m[1] in months)) return null;
    return new Date(Date.UTC(+m[3], months[m[1]], +m[2], +m[4], +m[5], +m[6]));
  };

  // The page's drawing cycle: on "updated" the entries are read again and drawn, on "selected" the
  // chosen ids are marked. After every draw the root element's data-drawn counts up.
  window.ssbViewPage = function (options) {
    var drawCount = 0;
    var selectedIds = [];
    var elementsById = new Map();
    var lastText = null;
    var page = {
      // Elements that stand for an entry: a click selects it in the program.
      register: function (id, element) {
        id = String(id);
        element.dataset.id = id;
        var list = elementsById.get(id);
        if (!list) elementsById.set(id, (list = []));
        list.push(element);
        element.addEventListener('click', function (event) {
          event.stopPropagation();
          ssbcallback('select', id);
        });
        if (selectedIds.indexOf(id) >= 0) element.classList.add('selected');
      },
      // Set by a page that draws its entries without elements of their own.
      onSelection: null,
      markSelection: function () {
        if (page.onSelection) page.onSelection(selectedIds);
        elementsById.forEach(function (list, id) {
          var on = selectedIds.indexOf(id) >= 0;
          list.forEach(function (element) { element.classList.toggle('selected', on); });
        });
      },
      drawn: function () {
        drawCount++;
        document.documentElement.dataset.drawn = String(drawCount);
      },
      reload: function () {
        ssbGet('ssb-json:///allEntries.json', function (status, text) {
          // The same entries again (the page's own first read and the view's first message) are not
          // drawn twice.
          if (status === 200 && text === lastText) return;
          lastText = status === 200 ? text : null;
          var data = null;
          try { data = status === 200 ? JSON.parse(text) : null; } catch (e) { data = null; }
          elementsById = new Map();
          options.draw(data === null ? (options.empty || []) : data, page);
        });
      }
    };
    // Messages sent while the page was still loading are lost: the page reads the entries itself once.
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', page.reload);
    else page.reload();
    window.onssbmessage = function (type, value) {
      if (type === 'updated') page.reload();
      else if (type === 'selected') {
        selectedIds = (Array.isArray(value) ? value : []).map(String);
        page.markSelection();
      }
    };
    return page;
  };
})();

