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
