// The roads of the map page on a canvas of their own: a Leaflet canvas
// renderer (so that it moves and zooms with the map) that draws the roads
// itself, from points projected once when the page opens, only those in
// view and no two closer than a pixel; and the road under the pointer,
// found in an index of their segments.
"use strict";
window.TraxgenRoads = (function () {
  const maxLatitude = L.Projection.SphericalMercator.MAX_LATITUDE;
  const earthRadius = L.CRS.Earth.R;  // the sphere of the scale bar
  // Web Mercator at zoom 0, as Leaflet projects: 256 pixels round the globe.
  function worldX(longitude) { return 256 * (longitude / 360 + 0.5); }
  function worldY(latitude) {
    const s = Math.sin(Math.max(-maxLatitude, Math.min(maxLatitude, latitude)) * Math.PI / 180);
    return 256 * (0.5 - Math.log((1 + s) / (1 - s)) / (4 * Math.PI));
  }

  // A road of the page's data: points in millionths of a degree, each after
  // the first as the step from the one before.
  function decode(d) {
    const n = d.p.length / 2, xy = new Float64Array(d.p.length);
    let lat = 0, lon = 0, south = 1e9, north = -1e9, west = 1e9, east = -1e9;
    for (let i = 0; i < d.p.length; i += 2) {
      lat += d.p[i];
      lon += d.p[i + 1];
      xy[i] = worldX(lon / 1e6);
      xy[i + 1] = worldY(lat / 1e6);
      if (lat < south) south = lat;
      if (lat > north) north = lat;
      if (lon < west) west = lon;
      if (lon > east) east = lon;
    }
    return {
      xy: xy, points: n,
      bounds: L.latLngBounds([south / 1e6, west / 1e6], [north / 1e6, east / 1e6]),
      box: [worldX(west / 1e6), worldY(north / 1e6), worldX(east / 1e6), worldY(south / 1e6)],
      // Pixels per metre at zoom 0, at the road's middle latitude.
      perMetre: 256 / (2 * Math.PI * earthRadius *
                       Math.cos((south + north) / 2e6 * Math.PI / 180))
    };
  }

  // A road as wide as its record says, and no thinner than a pixel: from
  // the zoom where a metre is a pixel, every road at its width.
  function weight(road, zoom) {
    const perMetre = road.perMetre * Math.pow(2, zoom);
    return Math.max(road.width * perMetre, 1);
  }

  // The path of xy in layer pixels at scale, less the points that lie
  // within half a pixel of the line on from the last point kept (most of
  // them: the points on the sub-grid lines along a straight segment of the
  // source); calls each(x, y, first) for every point it keeps.
  function trace(path, xy, scale, ox, oy, each) {
    let ax = xy[0] * scale - ox, ay = xy[1] * scale - oy;  // the last point kept
    path.moveTo(ax, ay);
    if (each) each(ax, ay, true);
    const end = xy.length - 2;
    if (end < 2) return;
    let px = xy[2] * scale - ox, py = xy[3] * scale - oy;  // the point in question
    for (let i = 4; i <= end; i += 2) {
      const cx = xy[i] * scale - ox, cy = xy[i + 1] * scale - oy;
      const dx = cx - ax, dy = cy - ay, length = Math.sqrt(dx * dx + dy * dy);
      const off = length > 0 ? Math.abs((px - ax) * dy - (py - ay) * dx) / length
                             : Math.abs(px - ax) + Math.abs(py - ay);
      // A point off the line, or one that the line turns back past, is kept.
      if (off > 0.5 || (px - ax) * dx + (py - ay) * dy < 0 ||
          (cx - px) * dx + (cy - py) * dy < 0) {
        path.lineTo(px, py);
        if (each) each(px, py, false);
        ax = px;
        ay = py;
      }
      px = cx;
      py = cy;
    }
    path.lineTo(px, py);
    if (each) each(px, py, false);
  }

  // Ticks on the left of a coastline's way, its land side, every step pixels.
  function landTicks(path, length) {
    const step = 16;
    let carry = step / 2, px = 0, py = 0;
    return function (x, y, first) {
      if (!first) {
        const dx = x - px, dy = y - py, d = Math.sqrt(dx * dx + dy * dy);
        for (let at = carry; d > 0 && at < d; at += step) {
          const tx = px + dx * at / d, ty = py + dy * at / d;
          path.moveTo(tx, ty);
          path.lineTo(tx + dy / d * length, ty - dx / d * length);
        }
        carry = d > 0 ? ((carry - d) % step + step) % step : carry;
      }
      px = x;
      py = y;
    };
  }

  // The layer. roads: the decoded roads with their style, width and shown
  // flag; fills: the rings to fill, [{ rings: [xy...], colour, opacity }];
  // order: the style indexes, first drawn first; selected(): the road to
  // set off.
  function layer(options) {
    const Layer = L.Canvas.extend({
      _draw: function () {
        const map = this._map, ctx = this._ctx, b = this._bounds;
        if (!map || !b) return;
        const zoom = map.getZoom(), scale = Math.pow(2, zoom), origin = map.getPixelOrigin();
        const view = [(b.min.x + origin.x) / scale, (b.min.y + origin.y) / scale,
                      (b.max.x + origin.x) / scale, (b.max.y + origin.y) / scale];
        const seen = function (box) {
          return box[0] <= view[2] && box[2] >= view[0] && box[1] <= view[3] && box[3] >= view[1];
        };
        ctx.save();
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        options.fills().forEach(function (fill) {
          const path = new Path2D();
          fill.rings.forEach(function (r) {
            if (!seen(r.box)) return;
            trace(path, r.xy, scale, origin.x, origin.y);
            path.closePath();
          });
          ctx.globalAlpha = fill.opacity;
          ctx.fillStyle = fill.colour;
          ctx.fill(path, "evenodd");
        });
        const selected = options.selected();
        if (selected && selected.shown && seen(selected.box)) {
          const halo = new Path2D();
          trace(halo, selected.xy, scale, origin.x, origin.y);
          ctx.globalAlpha = 0.8;
          ctx.strokeStyle = "#fab005";
          ctx.lineWidth = weight(selected, zoom) + 8;
          ctx.stroke(halo);
        }
        options.order.forEach(function (style) {
          const batches = new Map(), ticks = new Path2D();
          options.byStyle[style].forEach(function (road) {
            if (!road.shown || !seen(road.box)) return;
            const w = Math.round(weight(road, zoom) * 4) / 4;
            let path = batches.get(w);
            if (!path) batches.set(w, path = new Path2D());
            trace(path, road.xy, scale, origin.x, origin.y,
                  road.coast ? landTicks(ticks, 9 + w / 2) : null);
          });
          ctx.strokeStyle = options.styles[style].colour;
          ctx.globalAlpha = options.opacity[style];
          batches.forEach(function (path, w) {
            ctx.lineWidth = w;
            ctx.stroke(path);
          });
          ctx.globalAlpha = 1;
          ctx.lineWidth = 2;
          ctx.stroke(ticks);
        });
        ctx.restore();
      },
      redraw: function () {
        if (this._map) this._redraw();
        return this;
      }
    });
    return new Layer({ padding: 0.3 });
  }

  // The segments of the roads in buckets of the world at zoom 0, to find the
  // road under the pointer.
  const bucketSize = 256 / 8192;
  function index(roads) {
    const buckets = new Map();
    const key = function (bx, by) { return bx * 1048576 + by; };
    roads.forEach(function (road, r) {
      const xy = road.xy;
      for (let i = 2; i < xy.length; i += 2) {
        const x0 = Math.floor(Math.min(xy[i - 2], xy[i]) / bucketSize);
        const x1 = Math.floor(Math.max(xy[i - 2], xy[i]) / bucketSize);
        const y0 = Math.floor(Math.min(xy[i - 1], xy[i + 1]) / bucketSize);
        const y1 = Math.floor(Math.max(xy[i - 1], xy[i + 1]) / bucketSize);
        for (let bx = x0; bx <= x1; ++bx) {
          for (let by = y0; by <= y1; ++by) {
            const k = key(bx, by);
            let list = buckets.get(k);
            if (!list) buckets.set(k, list = []);
            list.push(r, i);
          }
        }
      }
    });
    // The road nearest the world point within tolerance pixels of its edge
    // at zoom; the later drawn when two are as near.
    let widest = 0;  // half the widest road's width at zoom 0
    roads.forEach(function (road) { widest = Math.max(widest, road.width * road.perMetre / 2); });
    return function (wx, wy, zoom, tolerance, rank) {
      const scale = Math.pow(2, zoom), reach = (tolerance + 1) / scale + widest;
      let best = null, bestGap = Infinity;
      for (let bx = Math.floor((wx - reach) / bucketSize); bx <= Math.floor((wx + reach) / bucketSize); ++bx) {
        for (let by = Math.floor((wy - reach) / bucketSize); by <= Math.floor((wy + reach) / bucketSize); ++by) {
          const list = buckets.get(key(bx, by));
          if (!list) continue;
          for (let j = 0; j < list.length; j += 2) {
            const road = roads[list[j]], i = list[j + 1], xy = road.xy;
            if (!road.shown) continue;
            const ax = xy[i - 2], ay = xy[i - 1], dx = xy[i] - ax, dy = xy[i + 1] - ay;
            const length = dx * dx + dy * dy;
            const t = length > 0 ? Math.max(0, Math.min(1, ((wx - ax) * dx + (wy - ay) * dy) / length)) : 0;
            const gap = Math.hypot(wx - ax - t * dx, wy - ay - t * dy) * scale -
                weight(road, zoom) / 2;
            if (gap > tolerance) continue;
            if (!best || gap < bestGap - 0.5 || (gap < bestGap + 0.5 && rank(road) > rank(best))) {
              best = road;
              bestGap = Math.min(gap, bestGap);
            }
          }
        }
      }
      return best;
    };
  }

  return { decode: decode, weight: weight, layer: layer, index: index, worldX: worldX,
           worldY: worldY };
})();
