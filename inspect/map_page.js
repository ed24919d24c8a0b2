// The script of the map page: the roads of the page's data drawn with
// Leaflet on a canvas over the basemap's tiles, the controls around them,
// the search and the road panel.
"use strict";
(function () {
  function data(id) { return JSON.parse(document.getElementById(id).textContent); }
  const config = data("page-config");
  const comments = data("page-comments");
  const styles = config.styles;
  const body = document.body;
  const styleNamed = {};
  styles.forEach(function (s, i) { styleNamed[s.name] = i; });

  // The tag that an imported block's comment names: «; road highway=residential,
  // feature 6329561». The import breaks the converter's words in it with "_".
  function tagOf(comment) {
    const m = /^;\s*(?:road|river|coastline|lake|island|poly)\s+([^\s=,]+=[^,]*),\s*feature\s/i
        .exec(comment);
    if (!m) return "";
    return m[1].replace(/c_oastline|i_sland|i_nvert|p_oly|l_ake|r_oad/gi,
                        function (word) { return word.replace("_", ""); });
  }
  // The outline a polygon hint made: the first of its words in the comment.
  function outlineKind(comment) {
    const m = /lake|island|poly/i.exec(comment);
    return m ? m[0].toLowerCase() : "poly";
  }

  const R = window.TraxgenRoads;
  const roads = data("page-roads").map(function (d, index) {
    const own = d.h >= 0 ? comments[d.h] : "";
    const comment = comments[d.c];
    return Object.assign(R.decode(d), {
      index: index, style: d.s, texture: d.t, width: d.w, layer: d.y, comment: comment,
      own: own, lines: d.l || null, largest: d.d, records: d.r, coast: d.s === styleNamed.coast,
      tag: tagOf(own || comment), outline: outlineKind(own || comment), shown: true
    });
  });

  // ---- The map, its basemap and the message when no tiles come.
  const map = L.map("map", {
    preferCanvas: true, fadeAnimation: false, zoomSnap: 0.25, zoomDelta: 0.5, wheelPxPerZoomLevel: 120,
    maxZoom: 22, renderer: L.canvas({ padding: 0.5, tolerance: 3 })
  });
  const tileNote = L.DomUtil.create("div", "traxgen-box");
  tileNote.id = "tiles";
  const tileControl = L.control({ position: "topleft" });
  tileControl.onAdd = function () { return tileNote; };
  let basemap = null;
  const tiles = { loaded: 0, failed: 0 };
  function noteTiles() {
    body.dataset.tilesLoaded = tiles.loaded;
    body.dataset.tilesFailed = tiles.failed;
    tileNote.classList.toggle("shown", tiles.failed > 0 && tiles.loaded === 0);
  }
  if (config.basemap) {
    let host = config.basemap;
    try { host = new URL(config.basemap.replace(/\{[^}]*\}/g, "0")).host; } catch (e) { /* as given */ }
    const osm = /(^|\.)openstreetmap\.org$/.test(host);
    const attribution = osm
        ? '&copy; <a href="https://www.openstreetmap.org/copyright">OpenStreetMap</a> contributors'
        : "Tiles: " + host.replace(/[&<>"]/g, function (c) { return "&#" + c.charCodeAt(0) + ";"; });
    basemap = L.tileLayer(config.basemap, { maxZoom: 22, maxNativeZoom: 19, attribution: attribution });
    basemap.on("tileload", function () { tiles.loaded += 1; noteTiles(); });
    basemap.on("tileerror", function () { tiles.failed += 1; noteTiles(); });
    basemap.addTo(map);
    tileNote.textContent = "No tiles came from " + host +
        ": the roads are drawn on a plain background.";
  }
  noteTiles();
  tileControl.addTo(map);
  L.control.scale({ metric: true, imperial: false, maxWidth: 150 }).addTo(map);

  // ---- The pointer's latitude and longitude, in the RefPoint form and decimal.
  function refPointText(value, positive, negative) {
    let tenths = Math.round(Math.abs(value) * 36000);  // tenths of a second
    const degrees = Math.floor(tenths / 36000);
    tenths -= degrees * 36000;
    const minutes = Math.floor(tenths / 600);
    tenths -= minutes * 600;
    return (value < 0 ? negative : positive) + degrees + ":" + (minutes < 10 ? "0" : "") +
        minutes + ":" + (tenths < 100 ? "0" : "") + (tenths / 10).toFixed(1);
  }
  const pointer = L.control({ position: "bottomleft" });
  pointer.onAdd = function () {
    const box = L.DomUtil.create("div", "traxgen-box");
    box.id = "pointer";
    box.textContent = "point at the map";
    return box;
  };
  pointer.addTo(map);
  map.on("mousemove", function (e) {
    const p = e.latlng.wrap();
    document.getElementById("pointer").textContent =
        refPointText(p.lat, "N", "S") + " " + refPointText(p.lng, "E", "W") + "\n" +
        p.lat.toFixed(6) + ", " + p.lng.toFixed(6);
  });

  // ---- The cell grid, each id in the north-west corner of the cell's part
  // in view.
  const grid = L.layerGroup();
  const cellBounds = {};
  const ids = [];
  config.cells.forEach(function (c) {
    const bounds = L.latLngBounds([c[2], c[1]], [c[4], c[3]]);
    cellBounds[c[0]] = bounds;
    grid.addLayer(L.rectangle(bounds, { color: "#495057", weight: 1, opacity: 0.6, fill: false,
                                        interactive: false, dashArray: "4 4" }));
    const id = L.marker([c[4], c[1]], {
      interactive: false, keyboard: false,
      icon: L.divIcon({ className: "cell-id", html: c[0], iconSize: null, iconAnchor: [-4, -2] })
    });
    ids.push({ marker: id, bounds: bounds });
    grid.addLayer(id);
  });
  // Clear of the zoom buttons and the link in the map's upper left corner.
  const clearOfControls = L.point(150, 40);
  function placeIds() {
    const view = map.getBounds();
    ids.forEach(function (id) {
      if (!view.intersects(id.bounds)) return;
      const corner = map.latLngToContainerPoint([id.bounds.getNorth(), id.bounds.getWest()]);
      const at = L.point(Math.max(corner.x, 0), Math.max(corner.y, 0));
      if (at.x < clearOfControls.x && at.y < clearOfControls.y) at.x = clearOfControls.x;
      id.marker.setLatLng(map.containerPointToLatLng(at));
    });
  }
  map.on("moveend", placeIds);
  grid.addTo(map);

  // ---- Lakes and polygons filled, the islands in the lakes cut out.
  function closed(road) {
    const xy = road.xy, n = xy.length;
    return road.points >= 4 && Math.abs(xy[0] - xy[n - 2]) < 1e-6 && Math.abs(xy[1] - xy[n - 1]) < 1e-6;
  }
  function inside(x, y, xy) {
    let within = false;
    for (let i = 0, j = xy.length - 2; i < xy.length; j = i, i += 2) {
      if ((xy[i + 1] > y) !== (xy[j + 1] > y) &&
          x < (xy[j] - xy[i]) * (y - xy[i + 1]) / (xy[j + 1] - xy[i + 1]) + xy[i]) {
        within = !within;
      }
    }
    return within;
  }
  const rings = roads.filter(function (r) { return r.style === styleNamed.outline && closed(r); });
  const lakes = rings.filter(function (r) { return r.outline === "lake"; });
  const water = lakes.slice();
  rings.forEach(function (r) {
    if (r.outline !== "island") return;
    const x = r.xy[0], y = r.xy[1];
    if (lakes.some(function (lake) {
      const b = lake.box;
      return x >= b[0] && x <= b[2] && y >= b[1] && y <= b[3] && inside(x, y, lake.xy);
    })) {
      water.push(r);
    }
  });
  const areas = rings.filter(function (r) { return r.outline === "poly"; });
  function fills() {
    if (hidden.has("outline")) return [];
    return [{ rings: water, colour: "#74c0fc", opacity: 0.5 },
            { rings: areas, colour: "#8ce99a", opacity: 0.4 }];
  }

  // ---- The roads, at their widths, a coastline with ticks on its land side
  // (to the left of the way it was traced), the selected road set off.
  const byStyle = styles.map(function () { return []; });
  roads.forEach(function (road) { byStyle[road.style].push(road); });
  const order = ["outline", "coast", "river", "road2", "road0", "road1", "other"]
      .map(function (name) { return styleNamed[name]; });
  const opacity = styles.map(function (s) {
    return s.name === "outline" || s.name === "coast" ? 0.65 : 0.9;
  });
  let selected = null;
  const roadLayer = R.layer({
    fills: fills, byStyle: byStyle, order: order, styles: styles, opacity: opacity,
    selected: function () { return selected; }
  });
  map.addLayer(roadLayer);
  // The road under the pointer, in an index made once the page is drawn.
  let under = null;
  const rank = function (road) { return road ? order.indexOf(road.style) : -1; };
  function roadAt(point) {
    if (!under) under = R.index(roads);
    const world = map.containerPointToLayerPoint(point).add(map.getPixelOrigin())
        .divideBy(Math.pow(2, map.getZoom()));
    return under(world.x, world.y, map.getZoom(), 4, rank);
  }
  let pointed = null;
  map.on("mousemove", function (e) {
    const road = roadAt(e.containerPoint);
    if (road === pointed) return;
    pointed = road;
    map.getContainer().style.cursor = road ? "pointer" : "";
    describe(road || selected);
  });
  map.on("mouseout", function () { pointed = null; describe(selected); });
  map.on("click", function (e) { select(roadAt(e.containerPoint)); });

  // ---- The panel of a road.
  const info = document.getElementById("info");
  const sourceName = config.source;
  function lineText(road) {
    if (!road.lines) return "not known (give inspect the source: traxgen inspect SOURCE FILE)";
    const text = sourceName + ":" + road.lines[0];
    return road.lines[1] > road.lines[0] ? text + " to " + road.lines[1] : text;
  }
  function recordText(road) {
    const parts = [], shown = 12;
    for (let i = 0; i < road.records.length && i < 2 * shown; i += 2) {
      const cell = config.cells[road.records[i + 1]];
      parts.push(road.records[i] + (cell ? " (" + cell[0] + ")" : ""));
    }
    const more = road.records.length / 2 - parts.length;
    return parts.join(", ") + (more > 0 ? " and " + more + " more" : "");
  }
  function describe(road) {
    if (!road) {
      info.textContent = "Point at a road, or click it, to see where it comes from.";
      return;
    }
    const style = styles[road.style];
    const cells = [];
    for (let i = 1; i < road.records.length; i += 2) {
      const cell = config.cells[road.records[i]];
      if (cell && cells[cells.length - 1] !== cell[0]) cells.push(cell[0]);
    }
    const lines = [];
    if (road.own) lines.push("comment: " + road.own);
    if (road.comment && road.comment !== road.own) lines.push("block comment: " + road.comment);
    if (road.tag) lines.push("tag: " + road.tag);
    lines.push("kind: " + style.legend.replace(/, texture.*/, ""));
    lines.push("texture: " + road.texture +
               (config.textures[road.texture] ? " (" + config.textures[road.texture] + ")" : ""));
    lines.push("width: " + road.width + " m");
    lines.push("source line: " + lineText(road));
    lines.push(config.lines + (road.records.length > 2 ? " lines: " : " line: ") +
               recordText(road));
    lines.push((cells.length > 1 ? "cells: " : "cell: ") + cells.join(" "));
    if (road.largest !== undefined) {
      lines.push("largest distance from the source: " + road.largest + " m");
    }
    info.textContent = lines.join("\n");
  }
  function select(road) {
    selected = road;
    roadLayer.redraw();
    describe(road);
  }

  // ---- The legend with a switch per layer: the basemap, the grid, each
  // kind of road, and each tag of an imported source.
  const status = document.getElementById("status");
  const hidden = new Set();
  function refresh() {
    let shown = 0;
    roads.forEach(function (road) {
      road.shown = !hidden.has(styles[road.style].name) && !(road.tag && hidden.has(road.tag));
      shown += road.shown ? 1 : 0;
    });
    const show = function (layer, on) { if (on) layer.addTo(map); else map.removeLayer(layer); };
    show(grid, !hidden.has("cells"));
    if (basemap) show(basemap, !hidden.has("basemap"));
    roadLayer.redraw();
    status.dataset.shown = shown;
    status.textContent = shown + " of " + roads.length + " roads shown";
    writeView();
  }
  const switches = {};
  function addSwitch(parent, key, text, colour, className) {
    const label = L.DomUtil.create("label", className || "", parent);
    const box = L.DomUtil.create("input", "", label);
    box.type = "checkbox";
    box.checked = true;
    box.dataset.layer = key;
    box.addEventListener("change", function () {
      if (box.checked) hidden.delete(key); else hidden.add(key);
      refresh();
    });
    if (colour) L.DomUtil.create("span", "swatch", label).style.background = colour;
    label.appendChild(document.createTextNode(" " + text));
    switches[key] = box;
  }
  const legend = L.control({ position: "topright" });
  legend.onAdd = function () {
    const box = L.DomUtil.create("div", "traxgen-box");
    box.id = "legend";
    L.DomEvent.disableClickPropagation(box);
    L.DomEvent.disableScrollPropagation(box);
    L.DomUtil.create("h3", "", box).textContent = "Layers";
    if (basemap) addSwitch(box, "basemap", "basemap tiles");
    addSwitch(box, "cells", "cell grid and ids");
    L.DomUtil.create("h3", "", box).textContent = "Legend";
    const counts = styles.map(function () { return { roads: 0, tags: new Map() }; });
    roads.forEach(function (road) {
      const c = counts[road.style];
      c.roads += 1;
      if (road.tag) c.tags.set(road.tag, (c.tags.get(road.tag) || 0) + 1);
    });
    styles.forEach(function (style, i) {
      if (!counts[i].roads) return;
      addSwitch(box, style.name, style.legend + " (" + counts[i].roads + ")", style.colour);
      Array.from(counts[i].tags.keys()).sort().forEach(function (tag) {
        addSwitch(box, tag, tag + " (" + counts[i].tags.get(tag) + ")", null, "tag");
      });
    });
    if (!roads.length) L.DomUtil.create("div", "", box).textContent = "no roads";
    return box;
  };
  legend.addTo(map);

  // ---- The view in the address: #zoom/latitude/longitude, and the layers
  // switched off (&hide=river,cells); &find= finds a cell or a line at once.
  let written = "";
  function writeView() {
    const c = map.getCenter();
    let hash = "#" + Math.round(map.getZoom() * 100) / 100 + "/" + c.lat.toFixed(6) + "/" +
        c.lng.toFixed(6);
    if (hidden.size) hash += "&hide=" + Array.from(hidden).map(encodeURIComponent).join(",");
    written = hash;
    if (location.hash !== hash) history.replaceState(null, "", hash);
    const link = document.getElementById("view-link");
    if (link) link.href = hash;
  }
  const viewLink = L.control({ position: "topleft" });
  viewLink.onAdd = function () {
    const box = L.DomUtil.create("div", "traxgen-box");
    const link = L.DomUtil.create("a", "", box);
    link.id = "view-link";
    link.textContent = "link to this view";
    link.title = "this view's address, to keep or to give";
    return box;
  };
  viewLink.addTo(map);
  map.on("moveend", writeView);
  function readView(hash) {
    const parts = hash.replace(/^#/, "").split("&");
    const view = /^(\d+(?:\.\d+)?)\/(-?\d+(?:\.\d+)?)\/(-?\d+(?:\.\d+)?)$/.exec(parts[0]);
    const wanted = new URLSearchParams(parts.slice(view ? 1 : 0).join("&"));
    return { view: view ? { zoom: +view[1], center: [+view[2], +view[3]] } : null,
             hide: (wanted.get("hide") || "").split(",").filter(Boolean),
             find: wanted.get("find") };
  }
  window.addEventListener("hashchange", function () {
    if (location.hash === written) return;
    const wanted = readView(location.hash);
    if (wanted.view) map.setView(wanted.view.center, wanted.view.zoom);
    if (wanted.find) find(wanted.find);
  });

  // ---- Find a cell, or the road that holds a source line.
  const found = document.getElementById("found");
  const margin = { padding: [24, 24] };
  function find(query) {
    query = query.trim();
    found.textContent = "";
    if (/^-?\d+_-?\d+$/.test(query)) {
      if (cellBounds[query]) {
        map.fitBounds(cellBounds[query], margin);
        return;
      }
      found.textContent = "no cell " + query + " in this file";
      return;
    }
    const line = query.replace(/^.*:/, "");
    if (!/^\d+$/.test(line)) {
      found.textContent = "give a cell id such as 402_121 or a source line number";
      return;
    }
    if (!roads.some(function (r) { return r.lines; })) {
      found.textContent = "the source lines are not known: give inspect the source " +
          "(traxgen inspect SOURCE FILE)";
      return;
    }
    const n = +line;
    const holding = roads.filter(function (r) { return r.lines && r.lines[0] <= n && n <= r.lines[1]; });
    if (!holding.length) {
      found.textContent = "no road holds source line " + n;
      return;
    }
    // The pieces of one road, when it is not joined, come together.
    const first = holding.reduce(function (a, b) { return b.lines[0] > a.lines[0] ? b : a; });
    const pieces = holding.filter(function (r) { return r.lines[0] === first.lines[0]; });
    const bounds = L.latLngBounds([]);
    pieces.forEach(function (r) { bounds.extend(r.bounds); });
    map.fitBounds(bounds, margin);
    select(first);
  }
  document.getElementById("search").addEventListener("submit", function (e) {
    e.preventDefault();
    find(document.getElementById("query").value);
  });

  // ---- The first view: as the address says, else the roads.
  const wanted = readView(location.hash);
  const extent = config.extent;
  if (wanted.view) {
    map.setView(wanted.view.center, wanted.view.zoom);
  } else {
    map.fitBounds([[extent[1], extent[0]], [extent[3], extent[2]]]);
  }
  wanted.hide.forEach(function (key) {
    if (switches[key]) switches[key].checked = false;
    hidden.add(key);
  });
  refresh();
  if (wanted.find) find(wanted.find);
  // Drawn: the time since the page was asked for, in milliseconds.
  L.Util.requestAnimFrame(function () {
    L.Util.requestAnimFrame(function () {
      body.dataset.drawn = Math.round(performance.now());
      setTimeout(function () { if (!under) under = R.index(roads); }, 0);
    });
  });
})();
