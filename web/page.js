// The page: reads the form, asks the damping library (web/binding.cpp) for every number,
// and shows them. No arithmetic of the model happens here; this file only lays out what
// the library computed, so the page's doubles are the native programs' doubles.
'use strict';

(function () {
  const CURVE_POINTS = 240;
  const CURVE_COLUMNS = 9; // x, omegaHat, BFHAT, BWHAT, BEHAT, BBKHAT, BLHAT, B44HAT, mask
  const SWEPT = { period: 0, roll: 1, froude: 2 };
  const COMPONENTS = [
    { name: 'BFHAT', colour: 'var(--friction)' },
    { name: 'BWHAT', colour: 'var(--wave)' },
    { name: 'BEHAT', colour: 'var(--eddy)' },
    { name: 'BBKHAT', colour: 'var(--keel)' },
    { name: 'BLHAT', colour: 'var(--lift)' },
  ];
  const TOTAL_COLUMN = 2 + COMPONENTS.length;
  const MASK_COLUMN = TOTAL_COLUMN + 1;
  // The Froude numbers of the speed chart: the range the speed terms are commonly used over.
  const FROUDE_RANGE = [0, 0.4];
  // Why a component below zero is not an error of the page: the method's formulas are fits.
  const NEGATIVE_COMPONENT = {
    BEHAT: 'the method\'s eddy formula gives negative values for full hulls (Cb above about 0.84)',
    BWHAT: 'the method\'s wave formula goes below zero outside its ranges',
    BFHAT: 'the method\'s friction formula goes below zero outside its ranges',
    BBKHAT: 'the method\'s bilge keel formula goes below zero outside its ranges',
    BLHAT: 'the hull\'s lift slope changes sign for so slender a hull',
  };
  const SHOWN_DIGITS = 7;
  const REFERENCE_SHIP = {
    lpp: '150', 'lpp-b': '6.5', 'b-d': '3.2', cb: '0.65', cm: '0.98', 'og-d': '-0.2',
    roll: '10', period: '12', 'bilge-keels': true, 'bk-length': '0.25', 'bk-breadth': '0.02',
    rho: '1025', gm: '', 'natural-period': '', knots: '',
  };
  // Inputs the page takes beyond the particulars, by the library's names; and the speed,
  // which the page alone takes in knots (the library and the tools take m/s, as "speed").
  const SETTINGS = ['rho', 'gm', 'natural-period'];
  const OPTIONAL = ['gm', 'natural-period'];
  const KNOTS = 'knots';
  const SPEED = 'speed'; // the library's name of the speed [m/s]
  const FROUDE = 'froude'; // the library's name of the Froude number, and of its range

  // The binding's buffers and series of the decay analysis (web/binding.cpp).
  const DECAY_BUFFERS = { bytes: 0, name: 1, time: 2, roll: 3 };
  const DECAY_SERIES = { record: 0, fitted: 1, extremes: 2, points: 3, curves: 4, comparison: 5 };

  let lib; // the binding's functions and views, once the module runs

  function text(pointer) { return Module.UTF8ToString(pointer); }

  // The binding's "<name>\t<reason>", or "" when nothing is refused.
  function refusalFrom(pointer) {
    const found = text(pointer);
    if (!found) return null;
    const [name, reason] = found.split('\t');
    return { name, reason };
  }

  function bindLibrary() {
    const inputs = Module._rd_inputs() / 8;
    const results = Module._rd_results() / 8;
    // The library's table of inputs names the fields: the particulars are its first ones,
    // the bilge keel ratios the last of those.
    const table = [];
    for (let i = 0; i < Module._rd_table_input_count(); i++) {
      table.push({
        name: text(Module._rd_input_name(i)), symbol: text(Module._rd_input_symbol(i)), unit: text(Module._rd_input_unit(i)),
        description: text(Module._rd_input_description(i)), optional: Module._rd_input_optional(i) === 1,
      });
    }
    const particulars = table.slice(0, Module._rd_particular_count()).map((entry) => entry.name);
    const bilgeKeelInputs = particulars.slice(Module._rd_first_bilge_keel_input());
    const slot = Object.fromEntries(table.map((entry, i) => [entry.name, i]));
    const hasBilgeKeelsSlot = Module._rd_has_bilge_keels_slot();
    const knotsSlot = Module._rd_knots_slot();
    const resultNames = [];
    for (let i = 0; i < Module._rd_result_count(); i++) resultNames.push(text(Module._rd_result_name(i)));
    const fitNames = [];
    for (let i = 0; i < Module._rd_fit_quantity_count(); i++) fitNames.push(text(Module._rd_fit_quantity_name(i)));
    const estimatedKey = text(Module._rd_fit_estimated_key());
    const decayNames = [];
    for (let i = 0; i < Module._rd_decay_value_count(); i++) decayNames.push(text(Module._rd_decay_value_name(i)));
    const ranges = [];
    for (let i = 0; i < Module._rd_range_count(); i++) {
      ranges.push({ name: text(Module._rd_range_name(i)), lower: Module._rd_range_lower(i), upper: Module._rd_range_upper(i) });
    }
    return {
      table, particulars, bilgeKeelInputs, resultNames, ranges,
      setInputs(values) {
        // An input of the table the page has no field for is not given.
        for (const [name, i] of Object.entries(slot)) Module.HEAPF64[inputs + i] = name in values ? values[name] : NaN;
        Module.HEAPF64[inputs + hasBilgeKeelsSlot] = values['bilge-keels'] ? 1 : 0;
        Module.HEAPF64[inputs + knotsSlot] = values[KNOTS];
      },
      caseWarnings: () => text(Module._rd_case_warnings()).split(';').filter(Boolean),
      rollAmplitude: () => Module._rd_roll_amplitude(),
      fitRefusal: () => refusalFrom(Module._rd_fit_refusal()),
      fit() {
        const estimated = Module._rd_fit() === 1;
        const values = Module._rd_fit_values() / 8;
        const out = { [estimatedKey]: estimated };
        fitNames.forEach((name, i) => { out[name] = Module.HEAPF64[values + i]; });
        const warnings = text(Module._rd_fit_warnings()).split('\n').filter(Boolean).map((line) => {
          const [code, message] = line.split('\t');
          return { code, message };
        });
        // A block that is not finite is not offered; the library says why, as rolldamp-fit
        // does when it writes no solver file.
        const solverRefusal = text(Module._rd_fit_solver_refusal());
        return { values: out, estimated, warnings, solverRefusal, hydroDyn: solverRefusal ? '' : text(Module._rd_fit_hydrodyn()) };
      },
      refusal: () => refusalFrom(Module._rd_refusal()),
      evaluate() {
        Module._rd_evaluate();
        const out = {};
        resultNames.forEach((name, i) => { out[name] = Module.HEAPF64[results + i]; });
        return out;
      },
      curve(swept, first, last, count) {
        const start = Module._rd_curve(SWEPT[swept], first, last, count) / 8;
        return Module.HEAPF64.subarray(start, start + count * CURVE_COLUMNS);
      },
      curveCsv(swept, first, last, count) { return text(Module._rd_curve_csv(SWEPT[swept], first, last, count)); },
      shortest(value) { return text(Module._rd_shortest(value)); },
      // The record file read by rolldamp-decay's reader: { message } when it is refused,
      // else { columns: [time, roll] } as the header names them. Throws what the library
      // throws (an abort).
      decayRead(name, bytes, choice, radians) {
        const put = (slot, data) => {
          const at = Module._rd_decay_buffer(slot, data.length);
          if (!at) throw new Error(`the browser gave the page no memory for its ${data.length} bytes`);
          // The view is read after the call: the buffer may have grown the memory, and the
          // view from before it is then detached.
          Module.HEAPU8.set(data, at);
        };
        const encoder = new TextEncoder();
        put(DECAY_BUFFERS.name, encoder.encode(name));
        put(DECAY_BUFFERS.time, encoder.encode(choice.time));
        put(DECAY_BUFFERS.roll, encoder.encode(choice.roll));
        put(DECAY_BUFFERS.bytes, bytes);
        const message = text(Module._rd_decay_read(radians ? 1 : 0));
        return message ? { message } : { columns: text(Module._rd_decay_columns()).split('\t') };
      },
      decayAnalyze() {
        const refusal = text(Module._rd_decay_analyze());
        if (refusal) return { refusal };
        const at = Module._rd_decay_values() / 8;
        const values = {};
        decayNames.forEach((name, i) => { values[name] = Module.HEAPF64[at + i]; });
        const warnings = text(Module._rd_decay_warnings()).split('\n').filter(Boolean).map((line) => {
          const [code, message] = line.split('\t');
          return { code, message };
        });
        const solverRefusal = text(Module._rd_decay_solver_refusal());
        return { values, warnings, solverRefusal, hydroDyn: solverRefusal ? '' : text(Module._rd_decay_hydrodyn()) };
      },
      // A copy: the next call of the library may move its memory.
      decaySeries(which) {
        const at = Module._rd_decay_series(DECAY_SERIES[which]) / 8;
        return Module.HEAPF64.slice(at, at + Module._rd_decay_series_length());
      },
    };
  }

  // ---- the form ----
  const form = document.getElementById('particulars');
  const field = (name) => form.elements.namedItem(name);
  const NUMBER = /^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$/;

  // A decimal as typed, read as the double nearest to it; anything else is not a number
  // and the library refuses it by name.
  function parseNumber(textValue) { return NUMBER.test(textValue) ? Number(textValue) : NaN; }

  function readForm() {
    const values = { 'bilge-keels': field('bilge-keels').checked };
    for (const name of lib.particulars) values[name] = parseNumber(field(name).value);
    values.rho = parseNumber(field('rho').value);
    // No speed typed is a ship at rest.
    values[KNOTS] = field(KNOTS).value.trim() === '' ? 0 : parseNumber(field(KNOTS).value);
    // An optional value left empty is not given (NaN); one that is not a number reads as
    // infinity, which the library refuses by name.
    for (const name of OPTIONAL) {
      const typed = field(name).value;
      values[name] = typed.trim() === '' ? NaN : parseNumber(typed);
      if (typed.trim() !== '' && Number.isNaN(values[name])) values[name] = Infinity;
    }
    return values;
  }

  function formState() {
    const state = new URLSearchParams();
    for (const name of [...lib.particulars, ...SETTINGS, KNOTS]) {
      if (lib.bilgeKeelInputs.includes(name) && !field('bilge-keels').checked) continue;
      if (field(name).value.trim() !== '') state.set(name, field(name).value.trim());
    }
    if (!field('bilge-keels').checked) state.set('bilge-keels', 'no');
    addResponseState(state);
    return state;
  }

  function applyState(state) {
    for (const [name, value] of Object.entries(REFERENCE_SHIP)) {
      if (name === 'bilge-keels') field(name).checked = value;
      else field(name).value = value;
    }
    applyResponseState(state);
    if (!state) return;
    for (const [name, value] of state) {
      const input = field(name);
      if (!input) continue;
      if (name === 'bilge-keels') input.checked = !/^(no|n|0|false|off)$/i.test(value);
      else input.value = value;
    }
  }

  function saveStateInAddress() {
    clearTimeout(addressTimer);
    addressTimer = 0;
    const hash = '#' + formState().toString();
    if (location.hash === hash) return;
    try { history.replaceState(null, '', hash); } catch (e) { location.replace(hash); }
  }

  // Rewriting the address costs a couple of milliseconds and browsers throttle frequent
  // rewrites, so while the user types it follows a moment after the last change.
  let addressTimer = 0;
  function saveStateInAddressSoon() {
    clearTimeout(addressTimer);
    addressTimer = setTimeout(saveStateInAddress, 250);
  }

  // Every field of the form is an input of the library's table, named as the table names it
  // (the tools' options, the address's keys), but for the page's own: the bilge keel switch
  // and the speed in knots; and every input the page computes with has its field.
  function fieldsAgainstTable() {
    const known = new Set([...lib.table.map((entry) => entry.name), 'bilge-keels', KNOTS]);
    const problems = [];
    for (const element of form.elements) {
      if (element.tagName === 'INPUT' && !known.has(element.name)) problems.push(`the field ${element.name} is no input of the library`);
    }
    for (const name of [...lib.particulars, ...SETTINGS, SPEED]) {
      if (name === SPEED ? !field(KNOTS) : !field(name)) problems.push(`no field for the library's input ${name}`);
    }
    // The knots field shows the range of the Froude number: the library must have both.
    if (!lib.table.some((entry) => entry.name === FROUDE) || !lib.ranges.some((range) => range.name === FROUDE)) {
      problems.push(`no input and range of validity ${FROUDE} for the speed field`);
    }
    if (problems.length) throw new Error(`The page's fields do not match the library's inputs: ${problems.join('; ')}`);
  }

  // ---- number display ----
  const SUPERSCRIPT = { '-': '⁻', 0: '⁰', 1: '¹', 2: '²', 3: '³', 4: '⁴', 5: '⁵', 6: '⁶', 7: '⁷', 8: '⁸', 9: '⁹' };
  function displayNumber(value, digits = SHOWN_DIGITS) {
    if (!Number.isFinite(value)) return Number.isNaN(value) ? 'not a number' : (value > 0 ? '∞' : '−∞');
    if (value === 0) return '0';
    const exponent = Math.floor(Math.log10(Math.abs(value)));
    if (exponent >= -3 && exponent < 7) return value.toPrecision(digits).replace('-', '−');
    const [mantissa, power] = value.toExponential(digits - 1).split('e');
    return `${mantissa.replace('-', '−')} × 10${String(Number(power)).replace(/./g, (c) => SUPERSCRIPT[c])}`;
  }

  function rangeText(range) {
    if (range.lower === -Infinity) return `at most ${range.upper}`;
    return `${range.lower} to ${range.upper}`;
  }

  // ---- charts ----
  const SVG = 'http://www.w3.org/2000/svg';
  const MARGINS = { left: 64, right: 14, top: 12, bottom: 42 };

  function niceTicks(low, high, wanted) {
    const span = high - low;
    if (!(span > 0)) return [low];
    const raw = span / wanted;
    const magnitude = Math.pow(10, Math.floor(Math.log10(raw)));
    const step = [1, 2, 2.5, 5, 10].map((m) => m * magnitude).find((s) => s >= raw);
    const ticks = [];
    for (let t = Math.ceil(low / step) * step; t <= high + step * 1e-9; t += step) ticks.push(Number(t.toPrecision(12)));
    return ticks;
  }

  function tickLabel(value) {
    if (value === 0) return '0';
    const a = Math.abs(value);
    if (a >= 1e-3 && a < 1e5) return String(Number(value.toPrecision(6))).replace('-', '−');
    return value.toExponential(1).replace('-', '−').replace('e', 'e');
  }

  function makeChart(svg) {
    const layers = {};
    const make = (tag, attributes, parent = svg) => {
      const element = document.createElementNS(SVG, tag);
      for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
      parent.appendChild(element);
      return element;
    };
    const id = svg.closest('figure').id;
    const defs = make('defs', {});
    const pattern = make('pattern', { id: `${id}-hatch`, width: 6, height: 6, patternUnits: 'userSpaceOnUse', patternTransform: 'rotate(45)' }, defs);
    make('rect', { width: 6, height: 6, fill: '#f2f2f2' }, pattern);
    make('line', { x1: 0, y1: 0, x2: 0, y2: 6, stroke: '#b5b5b5', 'stroke-width': 2 }, pattern);
    layers.grid = make('g', {});
    layers.areas = COMPONENTS.map((c) => make('path', { class: 'area', fill: c.colour }));
    // Over the areas, half transparent: the hatching must show whatever lies beneath.
    layers.shade = make('g', { opacity: 0.6 });
    layers.total = make('path', { class: 'total' });
    layers.axes = make('g', {});
    layers.marker = make('line', { class: 'marker', visibility: 'hidden' });
    layers.point = make('circle', { class: 'point', r: 5, visibility: 'hidden' });
    layers.hatch = `url(#${id}-hatch)`;
    layers.svg = svg;
    // The box the drawing fills, sized by the page's CSS alone. The first drawing is at its
    // size, measured once here; later sizes come from a ResizeObserver on it (start).
    layers.box = svg.parentNode;
    layers.shown = { width: layers.box.clientWidth, height: layers.box.clientHeight };
    layers.make = make;
    return layers;
  }

  // The drawing is laid out in CSS pixels at the size of its box, so that text keeps the
  // page's size and lines stay crisp from a phone to a wide screen, and at any zoom. The
  // box's size comes from the CSS, not from the drawing, so a redrawn chart never resizes
  // it. A drawing out of date (a printed page) is shrunk to fit, never enlarged. The size is
  // not measured here: a measurement would lay out the whole page in the middle of every
  // update.
  function drawingSize(chart) {
    return { width: Math.round(chart.shown.width) || 640, height: Math.round(chart.shown.height) || 350 };
  }

  function chartSize(chart) {
    const { width, height } = drawingSize(chart);
    if (chart.width !== width || chart.height !== height) {
      chart.svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
      chart.svg.setAttribute('width', width);
      chart.svg.setAttribute('height', height);
      chart.width = width;
      chart.height = height;
    }
    return { width, height };
  }

  function showNoCurve(chart, message) {
    const { width, height } = chartSize(chart);
    for (const area of chart.areas) area.setAttribute('d', '');
    chart.total.setAttribute('d', '');
    chart.shade.innerHTML = chart.grid.innerHTML = '';
    chart.axes.innerHTML = `<text x="${width / 2}" y="${height / 2}" text-anchor="middle">${message}</text>`;
    chart.marker.setAttribute('visibility', 'hidden');
    chart.point.setAttribute('visibility', 'hidden');
  }

  // A chart's grid and its axes with their tick labels and titles, as markup.
  function frameMarkup({ width, height }, xTicks, yTicks, sx, sy, xLabel, yLabel) {
    const { left, right, top, bottom } = MARGINS;
    const f = (v) => v.toFixed(2);
    let grid = '', axes = '';
    for (const t of yTicks) {
      const y = f(sy(t));
      grid += `<line class="grid" x1="${left}" x2="${width - right}" y1="${y}" y2="${y}"/>`;
      axes += `<text x="${left - 6}" y="${y}" text-anchor="end" dominant-baseline="middle">${tickLabel(t)}</text>`;
    }
    for (const t of xTicks) {
      const x = f(sx(t));
      grid += `<line class="grid" x1="${x}" x2="${x}" y1="${top}" y2="${height - bottom}"/>`;
      axes += `<text x="${x}" y="${height - bottom + 16}" text-anchor="middle">${tickLabel(t)}</text>`;
    }
    axes += `<line class="axis" x1="${left}" x2="${width - right}" y1="${height - bottom}" y2="${height - bottom}"/>`;
    axes += `<line class="axis" x1="${left}" x2="${left}" y1="${top}" y2="${height - bottom}"/>`;
    axes += `<text x="${(left + width - right) / 2}" y="${height - 8}" text-anchor="middle">${xLabel}</text>`;
    axes += `<text transform="translate(16 ${(top + height - bottom) / 2}) rotate(-90)" text-anchor="middle">${yLabel}</text>`;
    return { grid, axes };
  }

  function drawChart(chart, points, count, current, xLabel, yLabel) {
    const { left, right, top, bottom } = MARGINS;
    const { width, height } = chartSize(chart);
    let xMin = points[0], xMax = points[(count - 1) * CURVE_COLUMNS];
    if (!(Number.isFinite(xMin) && Number.isFinite(xMax) && xMax > xMin && Number.isFinite(xMax - xMin))) {
      // Particulars so extreme that the swept range itself is not a range of numbers.
      showNoCurve(chart, 'No curve: the swept range is not finite for these particulars');
      return;
    }
    let yMin = 0, yMax = 0;
    for (let i = 0; i < count; i++) {
      const row = i * CURVE_COLUMNS;
      let sum = 0;
      for (let c = 0; c < COMPONENTS.length; c++) { sum += points[row + 2 + c]; yMin = Math.min(yMin, sum); yMax = Math.max(yMax, sum); }
      yMax = Math.max(yMax, points[row + TOTAL_COLUMN]);
    }
    if (Number.isFinite(current.y)) { yMax = Math.max(yMax, current.y); yMin = Math.min(yMin, current.y); }
    if (!(yMax > yMin) || !Number.isFinite(yMax - yMin)) { yMin = 0; yMax = 1; }
    const yTicks = niceTicks(yMin, yMax * 1.04, 6);
    yMax = Math.max(yMax, yTicks[yTicks.length - 1]);
    yMin = Math.min(yMin, yTicks[0]);
    const xTicks = niceTicks(xMin, xMax, Math.max(3, Math.floor(width / 90)));
    const sx = (x) => left + ((x - xMin) / (xMax - xMin)) * (width - left - right);
    const sy = (y) => height - bottom - ((y - yMin) / (yMax - yMin)) * (height - top - bottom);
    // Coordinates far outside the plot (a curve that shoots off) are clipped to a size an
    // SVG renderer's single-precision numbers hold; the plot shows none of them anyway.
    const f = (v) => (Number.isFinite(v) ? Math.max(-1e5, Math.min(1e5, v)).toFixed(2) : '0');

    // The stacked areas, each from the running sum below it to the sum including it.
    const lower = new Float64Array(count);
    COMPONENTS.forEach((component, c) => {
      let upperPath = '', lowerPath = '';
      for (let i = 0; i < count; i++) {
        const row = i * CURVE_COLUMNS;
        const x = f(sx(points[row]));
        const upper = lower[i] + points[row + 2 + c];
        upperPath += `${i ? 'L' : 'M'}${x},${f(sy(upper))}`;
        lowerPath = `L${x},${f(sy(lower[i]))}` + lowerPath;
        lower[i] = upper;
      }
      chart.areas[c].setAttribute('d', upperPath + lowerPath + 'Z');
    });
    let totalPath = '';
    for (let i = 0; i < count; i++) {
      const row = i * CURVE_COLUMNS;
      totalPath += `${i ? 'L' : 'M'}${f(sx(points[row]))},${f(sy(points[row + TOTAL_COLUMN]))}`;
    }
    chart.total.setAttribute('d', totalPath);

    // Runs of points outside the method's ranges, shaded across the plot's height.
    let shade = '';
    const half = (sx(points[CURVE_COLUMNS] || xMax) - sx(points[0])) / 2;
    for (let i = 0; i < count; i++) {
      if (!points[i * CURVE_COLUMNS + MASK_COLUMN]) continue;
      let j = i;
      while (j + 1 < count && points[(j + 1) * CURVE_COLUMNS + MASK_COLUMN]) j++;
      const x0 = Math.max(left, sx(points[i * CURVE_COLUMNS]) - half);
      const x1 = Math.min(width - right, sx(points[j * CURVE_COLUMNS]) + half);
      shade += `<rect x="${f(x0)}" y="${top}" width="${f(x1 - x0)}" height="${height - top - bottom}" fill="${chart.hatch}"/>`;
      i = j;
    }
    chart.shade.innerHTML = shade;

    const frame = frameMarkup({ width, height }, xTicks, yTicks, sx, sy, xLabel, yLabel);
    chart.grid.innerHTML = frame.grid;
    chart.axes.innerHTML = frame.axes;

    const cx = sx(current.x);
    const visible = Number.isFinite(cx) && cx >= left - 0.5 && cx <= width - right + 0.5 && Number.isFinite(current.y);
    chart.marker.setAttribute('visibility', visible ? 'visible' : 'hidden');
    chart.point.setAttribute('visibility', visible ? 'visible' : 'hidden');
    if (visible) {
      for (const [k, v] of Object.entries({ x1: f(cx), x2: f(cx), y1: top, y2: height - bottom })) chart.marker.setAttribute(k, v);
      chart.point.setAttribute('cx', f(cx));
      chart.point.setAttribute('cy', f(sy(current.y)));
    }
  }

  // The swept ranges: periods from below omegaHat = 1 to well above it, amplitudes from
  // 1 degree to 30, Froude numbers from 0 to 0.4, each widened to include the current value.
  // The roll amplitude is the one the method takes, the size of the one typed.
  function curveRanges(values, results, roll) {
    const validPeriod = results.omegaHat * values.period; // the period at omegaHat = 1
    return {
      period: [Math.min(0.8 * validPeriod, 0.9 * values.period), Math.max(4 * validPeriod, 1.2 * values.period)],
      roll: [Math.min(1, 0.5 * roll), Math.max(30, 1.25 * roll)],
      froude: [FROUDE_RANGE[0], Math.max(FROUDE_RANGE[1], 1.1 * results.froude)],
    };
  }

  // ---- one update ----
  let charts;
  let current; // { values, results, ranges } of the last good evaluation

  // The library's warnings of a case (caseWarnings), sorted: the ranges of validity left,
  // the components below zero, the results that are not finite.
  function sortWarnings(warnings) {
    const rangeNames = new Set(lib.ranges.map((range) => range.name));
    return {
      outside: new Set(warnings.filter((w) => rangeNames.has(w))),
      negative: warnings.filter((w) => w.endsWith('<0')).map((w) => w.slice(0, -2)),
      notFinite: warnings.filter((w) => w.includes('=')).map((w) => w.split('=')),
    };
  }

  // flagged: the names of the ranges of validity the case lies outside of.
  function showNotes(values, results, refusal, flagged = new Set()) {
    const rangeOf = Object.fromEntries(lib.ranges.map((r) => [r.name, r]));
    for (const name of [...lib.particulars, ...SETTINGS, KNOTS]) {
      const input = field(name);
      const box = input.closest('.field');
      const note = document.getElementById(`${name}-note`);
      // The library names the speed as the tools do; the page takes it in knots.
      const refused = refusal && (refusal.name === name || (name === KNOTS && refusal.name === SPEED));
      let ranged = rangeOf[name];
      let isOutside = flagged.has(name);
      let message;
      if (name === 'period') { ranged = rangeOf.omegaHat; isOutside = flagged.has('omegaHat'); }
      // The library flags the speed by its Froude number (a displacement ship's limit).
      if (name === KNOTS) isOutside = flagged.has(FROUDE);
      if (refused) {
        message = `${refusal.name} ${refusal.reason}`;
      } else if (name === KNOTS) {
        if (!results) message = '';
        else if (results.speed === 0) message = 'at rest';
        else message = `U = ${displayNumber(results.speed, 4)} m/s, Fn = ${displayNumber(results.froude, 4)}`;
        if (results && isOutside) message += `: ⚠ above the method's Fn ${rangeOf[FROUDE].upper}, a displacement ship's limit: computed, accuracy unknown`;
      } else if (ranged) {
        const what = name === 'period' ? `ω̂ ${rangeText(ranged)}` : rangeText(ranged);
        message = isOutside
          ? `⚠ outside the method's range (${what}): computed, accuracy unknown`
          : `method's range: ${what}`;
        if (name === 'period' && results && Number.isFinite(results.omegaHat)) {
          const validFrom = results.omegaHat * values.period;
          message += `, here Tw ≥ ${displayNumber(validFrom, 4)} s`;
        }
      } else if (name === 'gm') {
        message = 'for the damping ratio ζ and the fit for simulation tools';
      } else if (name === 'natural-period') {
        message = 'for the fit; empty: the IMO estimate from B, B/d, Lpp and GM';
      } else {
        message = '';
      }
      box.classList.toggle('refused', !!refused);
      box.classList.toggle('outside', !refused && isOutside);
      if (refused) input.setAttribute('aria-invalid', 'true'); else input.removeAttribute('aria-invalid');
      if (note.textContent !== message) note.textContent = message;
    }
    const keels = field('bilge-keels').checked;
    for (const name of lib.bilgeKeelInputs) {
      field(name).disabled = !keels;
      field(name).closest('.field').classList.toggle('disabled', !keels);
    }
    return flagged;
  }

  function showResults(results, flagged, negative) {
    const outsideNames = [...flagged];
    for (const cell of document.querySelectorAll('#model-results [data-quantity]')) {
      const name = cell.dataset.quantity;
      const value = results[name];
      const row = cell.closest('tr');
      const absent = name === 'zeta' && Number.isNaN(value);
      row.hidden = absent;
      if (absent) { cell.removeAttribute('data-value'); cell.textContent = ''; continue; }
      cell.dataset.value = lib.shortest(value);
      cell.textContent = displayNumber(value);
      cell.title = cell.dataset.value;
      row.classList.toggle('outside', name === 'omegaHat' ? flagged.has('omegaHat') : (name !== 'breadth' && name !== 'draft' && outsideNames.length > 0));
      row.classList.toggle('negative', negative.includes(name));
    }
  }

  function showFit(fitted) {
    const fitBox = document.getElementById('fit');
    fitBox.classList.remove('stale');
    fitBox.dataset.stale = 'false';
    document.getElementById('fit-results').hidden = !fitted;
    document.getElementById('fit-status').textContent = fitted ? '' :
      'Give GM to fit a linear and a quadratic damping coefficient at the natural roll period, with the decay coefficients and the HydroDyn input.';
    if (!fitted) return;
    for (const cell of document.querySelectorAll('#fit [data-quantity]')) {
      const value = fitted.values[cell.dataset.quantity];
      cell.dataset.value = lib.shortest(value);
      cell.title = cell.dataset.value;
      cell.textContent = cell.dataset.quantity === 'fit_max_relative_residual'
        ? `${displayNumber(100 * value, 3)} %` : displayNumber(value);
    }
    // The hull lift, linear in the roll rate, lies wholly in B1; at rest there is none.
    const lift = document.querySelector('#fit [data-quantity="lift_damping"]');
    lift.closest('tr').hidden = fitted.values.lift_damping === 0;
    document.getElementById('lift-share').textContent =
      `, ${displayNumber(100 * fitted.values.lift_damping / fitted.values.linear_damping, 3)} % of B1`;
    document.getElementById('tn-source').textContent = fitted.estimated
      ? `, IMO estimate, C = ${displayNumber(fitted.values.imo_period_coefficient, 4)}` : ', as given';
    const list = document.getElementById('fit-warnings');
    list.replaceChildren(...fitted.warnings.map((w) => {
      const item = document.createElement('li');
      item.textContent = w.message;
      item.dataset.code = w.code;
      return item;
    }));
    document.getElementById('hydrodyn').textContent = fitted.hydroDyn;
    document.getElementById('hydrodyn-offer').hidden = !!fitted.solverRefusal;
    document.getElementById('hydrodyn-refusal').textContent = sentence(fitted.solverRefusal);
  }

  // A message of the library's, which starts in lower case to follow a program's name, as
  // a sentence of its own.
  function sentence(message) {
    return message ? `${message[0].toUpperCase()}${message.slice(1)}.` : '';
  }

  // Downloads need a computed case: none before the first valid input.
  function enableDownloads(enabled) {
    document.getElementById('download-json').disabled = !enabled;
    for (const button of document.querySelectorAll('[data-download]')) button.disabled = !enabled;
  }

  // The case, then the decay record's analysis with the ship as it now stands.
  function update() {
    updateCase();
    if (decayRead) analyzeDecay();
    updateResponse();
  }

  function updateCase() {
    const values = readForm();
    lib.setInputs(values);
    const withFit = !Number.isNaN(values.gm);
    // The library's refusals: the particulars', then the fit's, which cover GM, the natural
    // period and rho, typed before GM or after it.
    const refusal = lib.refusal() || lib.fitRefusal();
    const status = document.getElementById('status');
    const resultsBox = document.getElementById('results');
    saveStateInAddressSoon();
    const fitBox = document.getElementById('fit');
    if (refusal) {
      showNotes(values, null, refusal);
      resultsBox.classList.add('stale');
      resultsBox.dataset.stale = 'true';
      fitBox.classList.add('stale');
      fitBox.dataset.stale = 'true';
      status.className = 'error';
      status.textContent = `Not computed: ${refusal.name} ${refusal.reason}. ${current
        ? 'The results and curves below are those of the last valid input.'
        : 'Nothing is shown or downloaded until it is corrected.'}`;
      enableDownloads(!!current);
      if (!current) {
        for (const chart of Object.values(charts)) showNoCurve(chart, 'No curve until the input is corrected');
        document.getElementById('fit-status').textContent = 'Not computed until the input is corrected.';
      }
      return;
    }
    const results = lib.evaluate();
    const caseWarnings = lib.caseWarnings();
    const found = sortWarnings(caseWarnings);
    const flagged = found.outside;
    showNotes(values, results, null, flagged);
    showResults(results, flagged, found.negative);
    resultsBox.classList.remove('stale');
    resultsBox.dataset.stale = 'false';
    const fitted = withFit ? lib.fit() : null;
    showFit(fitted);
    const warnings = [];
    if (flagged.size) warnings.push(`Outside the method's ranges: ${[...flagged].join(', ')}. The values are computed, but the method was not fitted there.`);
    for (const name of found.negative) {
      warnings.push(`${name} is negative (${displayNumber(results[name], 4)}): ${NEGATIVE_COMPONENT[name] || 'the method\'s formula goes below zero here'}; the total B̂44 then lies below the other components.`);
    }
    for (const [name, value] of found.notFinite) warnings.push(`${name} is not a finite number (${value}).`);
    if (fitted && fitted.solverRefusal) warnings.push(`Damping for simulation tools: ${fitted.solverRefusal}.`);
    status.className = warnings.length ? 'warn' : '';
    status.textContent = warnings.join(' ');
    enableDownloads(true);
    const roll = lib.rollAmplitude();
    const ranges = curveRanges(values, results, roll);
    current = { values, results, ranges, roll, flagged: [...flagged], warnings: caseWarnings, fitted };
    drawCharts();
  }

  // The curves of the last valid input.
  function drawCharts() {
    const { values, results, ranges, roll } = current;
    lib.setInputs(values);
    const yLabel = 'B̂44 (non-dimensional)';
    const total = displayNumber(results.B44HAT, 4);
    const period = lib.curve('period', ranges.period[0], ranges.period[1], CURVE_POINTS);
    drawChart(charts.period, period, CURVE_POINTS, { x: values.period, y: results.B44HAT }, 'wave period Tw [s]', yLabel);
    const rolls = lib.curve('roll', ranges.roll[0], ranges.roll[1], CURVE_POINTS);
    drawChart(charts.roll, rolls, CURVE_POINTS, { x: roll, y: results.B44HAT }, 'roll amplitude φ [deg]', yLabel);
    const froudes = lib.curve('froude', ranges.froude[0], ranges.froude[1], CURVE_POINTS);
    drawChart(charts.froude, froudes, CURVE_POINTS, { x: results.froude, y: results.B44HAT }, 'Froude number Fn = U/√(g·Lpp)', yLabel);
    document.getElementById('chart-period-desc').textContent =
      `Stacked components and total B̂44 from Tw ${displayNumber(ranges.period[0], 3)} s to ${displayNumber(ranges.period[1], 3)} s; current point Tw ${lib.shortest(values.period)} s, B̂44 ${total}.`;
    document.getElementById('chart-roll-desc').textContent =
      `Stacked components and total B̂44 from φ ${displayNumber(ranges.roll[0], 3)}° to ${displayNumber(ranges.roll[1], 3)}°; current point φ ${lib.shortest(roll)}°, B̂44 ${total}.`;
    document.getElementById('chart-froude-desc').textContent =
      `Stacked components, hull lift among them, and total B̂44 from Fn ${displayNumber(ranges.froude[0], 3)} to ${displayNumber(ranges.froude[1], 3)} at Tw ${lib.shortest(values.period)} s and φ ${lib.shortest(roll)}°; current point Fn ${displayNumber(results.froude, 4)}, B̂44 ${total}.`;
  }

  // ---- roll decay ----
  // The record file's bytes stay here, so that other columns or units re-read them; the
  // reading, the analysis and every number drawn are the library's (rd_decay_*).
  let decayFile = null; // { name, bytes } of the file opened
  let decayRead = false; // the library holds its record
  let decayCharts;

  // The drawing goes into a group of its own, beside the chart's description.
  function decayChart(svg) {
    const box = svg.parentNode;
    const layer = svg.appendChild(document.createElementNS(SVG, 'g'));
    return { svg, box, layer, shown: { width: box.clientWidth, height: box.clientHeight } };
  }

  function showNoDecayChart(chart, message) {
    const { width, height } = chartSize(chart);
    chart.layer.innerHTML = `<text x="${width / 2}" y="${height / 2}" text-anchor="middle">${message}</text>`;
  }

  // A polyline through a series' rows (x at column xAt, y at yAt of stride doubles): per
  // pixel column its first, lowest, highest and last points, so that a record of any length
  // draws as what it looks like, at the cost of the chart's width.
  function seriesPath(series, stride, yAt, sx, sy) {
    const f = (v) => v.toFixed(2);
    let path = '';
    const rows = series.length / stride;
    for (let i = 0; i < rows;) {
      const column = Math.round(sx(series[i * stride]));
      let low = i, high = i, end = i;
      while (end + 1 < rows && Math.round(sx(series[(end + 1) * stride])) === column) {
        end++;
        if (series[end * stride + yAt] < series[low * stride + yAt]) low = end;
        if (series[end * stride + yAt] > series[high * stride + yAt]) high = end;
      }
      let previous = -1;
      for (const k of [i, Math.min(low, high), Math.max(low, high), end]) {
        if (k === previous) continue;
        path += `${path ? 'L' : 'M'}${f(sx(series[k * stride]))},${f(sy(series[k * stride + yAt]))}`;
        previous = k;
      }
      i = end + 1;
    }
    return path;
  }

  // A plot's scales over the given ranges, with ticks that bound them.
  function scales(chart, xRange, yRange) {
    const { left, right, top, bottom } = MARGINS;
    const { width, height } = chartSize(chart);
    let [yMin, yMax] = yRange;
    if (!(yMax > yMin)) { yMin -= 1; yMax += 1; }
    const yTicks = niceTicks(yMin, yMax, 6);
    const pad = (yMax - yMin) * 0.04;
    yMin = Math.min(yMin - (yRange[0] === 0 ? 0 : pad), yTicks[0]);
    yMax = Math.max(yMax + pad, yTicks[yTicks.length - 1]);
    const [xMin, xMax] = xRange;
    const xTicks = niceTicks(xMin, xMax, Math.max(3, Math.floor(width / 90)));
    const sx = (x) => left + ((x - xMin) / (xMax - xMin)) * (width - left - right);
    const sy = (y) => height - bottom - ((y - yMin) / (yMax - yMin)) * (height - top - bottom);
    return { width, height, xTicks, yTicks, sx, sy };
  }

  function drawDecayCharts() {
    if (!decayRead || !decayShown) {
      const message = decayFile ? 'No analysis of this file' : 'Open a record file to see it here';
      for (const chart of Object.values(decayCharts)) showNoDecayChart(chart, message);
      return;
    }
    const record = lib.decaySeries('record');
    const fitted = lib.decaySeries('fitted');
    const extremes = lib.decaySeries('extremes');
    let low = Infinity, high = -Infinity;
    for (const series of [record, fitted]) {
      for (let i = 1; i < series.length; i += 2) { low = Math.min(low, series[i]); high = Math.max(high, series[i]); }
    }
    const f = (v) => v.toFixed(2);
    {
      const chart = decayCharts.record;
      const s = scales(chart, [record[0], record[record.length - 2]], [low, high]);
      const frame = frameMarkup(s, s.xTicks, s.yTicks, s.sx, s.sy, 'time t [s]', 'roll φ [deg]');
      let marks = '';
      for (let i = 0; i < extremes.length; i += 3) {
        marks += `<circle class="extreme${extremes[i + 2] ? '' : ' unused'}" r="3.5" cx="${f(s.sx(extremes[i]))}" cy="${f(s.sy(extremes[i + 1]))}"/>`;
      }
      chart.layer.innerHTML = frame.grid + `<path class="measured" d="${seriesPath(record, 2, 1, s.sx, s.sy)}"/>` +
        `<path class="fitted" d="${fitted.length ? seriesPath(fitted, 2, 1, s.sx, s.sy) : ''}"/>` + marks + frame.axes;
    }
    {
      const chart = decayCharts.extinction;
      const points = lib.decaySeries('points');
      const curves = lib.decaySeries('curves');
      let largest = 0, highest = 0;
      for (let i = 0; i < points.length; i += 2) { largest = Math.max(largest, points[i]); highest = Math.max(highest, points[i + 1]); }
      for (let i = 0; i < curves.length; i += 3) {
        largest = Math.max(largest, curves[i]);
        highest = Math.max(highest, curves[i + 1], Number.isNaN(curves[i + 2]) ? 0 : curves[i + 2]);
      }
      const s = scales(chart, [0, largest], [0, highest]);
      const frame = frameMarkup(s, s.xTicks, s.yTicks, s.sx, s.sy, 'mean amplitude φm [deg]', 'decrement Δφ [deg]');
      let marks = '';
      for (let i = 0; i < points.length; i += 2) marks += `<circle class="extinction-point" r="3.5" cx="${f(s.sx(points[i]))}" cy="${f(s.sy(points[i + 1]))}"/>`;
      const predicted = Number.isNaN(curves[2]) ? '' : `<path class="predicted" d="${seriesPath(curves, 3, 2, s.sx, s.sy)}"/>`;
      chart.layer.innerHTML = frame.grid + `<path class="fitted" d="${seriesPath(curves, 3, 1, s.sx, s.sy)}"/>` + predicted + marks + frame.axes;
    }
    document.getElementById('chart-decay-record-desc').textContent =
      `The record ${decayFile.name} from t ${displayNumber(record[0], 4)} s to ${displayNumber(record[record.length - 2], 4)} s, the fitted equation over it and ${extremes.length / 3} extremes.`;
    document.getElementById('chart-decay-extinction-desc').textContent =
      'The decrement between successive extremes against their mean amplitude, the fitted a φm + b φm² and, with GM, the method\'s prediction.';
  }

  let decayShown = false; // the last analysis gave figures
  function setDecayStatus(message, isError) {
    const status = document.getElementById('decay-status');
    status.className = isError ? 'error' : '';
    status.textContent = message;
  }

  // A file that was not read or not analysed: no figure, chart or HydroDyn block of an
  // earlier record stays on the page, and the status says why ("Not read: ..." and the
  // reason, a sentence without its full stop).
  function refuseDecay(status) {
    document.getElementById('decay-results').hidden = true;
    document.querySelector('#decay-comparison tbody').replaceChildren();
    document.getElementById('decay-warnings').replaceChildren();
    document.getElementById('decay-hydrodyn').textContent = '';
    document.getElementById('decay-hydrodyn-offer').hidden = true;
    decayShown = false;
    setDecayStatus(`${status}.`, true);
    document.getElementById('decay').dataset.state = 'refused';
    drawDecayCharts();
    offerDecayDamping();
  }

  function failureText(error) {
    return (error && error.message) || String(error);
  }

  function showDecayValue(cell, value) {
    cell.dataset.value = lib.shortest(value);
    cell.title = cell.dataset.value;
    cell.textContent = displayNumber(value);
  }

  // The analysis of the record read, with the ship of the form when GM is given.
  function analyzeDecay() {
    const section = document.getElementById('decay');
    const results = document.getElementById('decay-results');
    decayShown = false;
    if (!decayRead) {
      results.hidden = true;
      drawDecayCharts();
      return;
    }
    lib.setInputs(readForm());
    let analysis;
    try {
      analysis = lib.decayAnalyze();
    } catch (error) {
      refuseDecay(`Not analysed: ${decayFile.name}: ${failureText(error)}`);
      return;
    }
    if (analysis.refusal) {
      refuseDecay(`Not analysed: ${analysis.refusal}`);
      return;
    }
    decayShown = true;
    const { values } = analysis;
    const withShip = !Number.isNaN(values.linear_damping);
    for (const cell of document.querySelectorAll('#decay [data-decay]')) showDecayValue(cell, values[cell.dataset.decay]);
    for (const row of document.querySelectorAll('#decay-results tr.ship')) row.hidden = !withShip;
    document.getElementById('decay-no-ship').hidden = withShip;
    document.getElementById('decay-comparison-box').hidden = !withShip;
    const body = document.querySelector('#decay-comparison tbody');
    const rows = lib.decaySeries('comparison');
    body.replaceChildren();
    for (let i = 0; i < rows.length; i += 7) {
      const tr = document.createElement('tr');
      // roll, B44, B44HAT, zeta, predicted B44, predicted B44HAT, ratio
      for (const [column, digits] of [[0, 4], [1, SHOWN_DIGITS], [4, SHOWN_DIGITS], [6, 4], [3, 4]]) {
        const cell = document.createElement('td');
        cell.className = 'num';
        cell.dataset.value = lib.shortest(rows[i + column]);
        cell.textContent = displayNumber(rows[i + column], digits);
        tr.appendChild(cell);
      }
      body.appendChild(tr);
    }
    document.getElementById('decay-warnings').replaceChildren(...analysis.warnings.map((w) => {
      const item = document.createElement('li');
      item.textContent = sentence(w.message);
      item.dataset.code = w.code;
      return item;
    }));
    document.getElementById('decay-hydrodyn').textContent = analysis.hydroDyn;
    document.getElementById('decay-hydrodyn-offer').hidden = !analysis.hydroDyn;
    document.getElementById('decay-hydrodyn-refusal').textContent = sentence(analysis.solverRefusal);
    setDecayStatus(`${decayFile.name}: time from column ${decayFile.columns[0]}, roll from column ${decayFile.columns[1]}${document.getElementById('decay-radians').checked ? ' in radians' : ''}.`, false);
    results.hidden = false;
    section.dataset.state = 'analysed';
    drawDecayCharts();
    offerDecayDamping();
  }

  // Reads the file's bytes with the columns and unit asked for, then analyses the record.
  function readDecay() {
    if (!decayFile) return;
    const choice = { time: document.getElementById('decay-time').value.trim(), roll: document.getElementById('decay-roll').value.trim() };
    let problem;
    try {
      problem = lib.decayRead(decayFile.name, decayFile.bytes, choice, document.getElementById('decay-radians').checked);
    } catch (error) {
      problem = { message: `${decayFile.name}: ${failureText(error)}` };
    }
    decayRead = !problem.message;
    if (!decayRead) {
      refuseDecay(`Not read: ${problem.message}`);
      return;
    }
    decayFile.columns = problem.columns;
    analyzeDecay();
  }

  function openDecayFile(file) {
    if (!file) return;
    const section = document.getElementById('decay');
    const loaded = () => { section.dataset.loads = String(Number(section.dataset.loads || 0) + 1); };
    const reader = new FileReader();
    reader.onload = () => {
      try {
        decayFile = { name: file.name, bytes: new Uint8Array(reader.result) };
        readDecay();
      } catch (error) {
        decayRead = false;
        refuseDecay(`Not read: ${file.name}: ${failureText(error)}`);
      } finally {
        loaded();
      }
    };
    reader.onerror = () => {
      decayFile = null;
      decayRead = false;
      refuseDecay(`Not read: ${file.name}: ${failureText(reader.error)}`);
      loaded();
    };
    reader.readAsArrayBuffer(file);
  }

  function startDecay() {
    decayCharts = {
      record: decayChart(document.querySelector('#chart-decay-record svg')),
      extinction: decayChart(document.querySelector('#chart-decay-extinction svg')),
    };
    const input = document.getElementById('decay-file');
    input.addEventListener('change', () => openDecayFile(input.files[0]));
    const drop = document.getElementById('decay-drop');
    drop.addEventListener('dragover', (event) => { event.preventDefault(); drop.classList.add('over'); });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('over');
      openDecayFile(event.dataTransfer.files[0]);
    });
    for (const name of ['decay-time', 'decay-roll', 'decay-radians']) document.getElementById(name).addEventListener('change', readDecay);
    drawDecayCharts();
  }

  // ---- roll in waves ----
  // The ship of the form in beam seas (web/response_binding.cpp): the steady roll in regular
  // waves against the wave period, and the statistics of a sea state, with the method's
  // damping and, when given, a measured B1 and B2. The section's fields are inputs of the
  // library's table (rolldamp::kResponseInputs), named as the tools' options and labelled
  // from the table; the page's own are the two choices (by height or by steepness, by Tz or
  // by Tp). Its results are keys of the library's kRegularWaveColumns and kSeaStateKeys.
  const RESPONSE_POINTS = 160;
  // The curve's periods, as multiples of the natural period: the resonance and both flanks.
  const RESPONSE_PERIODS = [0.4, 2.5];
  const RESPONSE_CHOICES = { waves: ['wave-height', 'steepness'], 'sea-period': ['tz', 'tp'] };
  const DAMPINGS = ['method', 'measured'];
  const responseForm = document.getElementById('response-form');
  const responseField = (name) => responseForm.elements.namedItem(name);
  let responseLib;
  let responseChart;
  let responseDefaults; // the fields as the page is written, for the reference ship's button
  let responseKey = ''; // the inputs of the figures shown
  let responseShown = null; // { rows, naturalPeriod, ... } of the last valid input

  function bindResponse() {
    const slots = Module._rd_response_inputs() / 8;
    const table = [];
    for (let i = 0; i < Module._rd_response_input_count(); i++) {
      table.push({
        name: text(Module._rd_response_input_name(i)), symbol: text(Module._rd_response_input_symbol(i)),
        unit: text(Module._rd_response_input_unit(i)), description: text(Module._rd_response_input_description(i)),
      });
    }
    const columns = [];
    for (let i = 0; i < Module._rd_regular_column_count(); i++) {
      columns.push({ name: text(Module._rd_regular_column_name(i)), unit: text(Module._rd_regular_column_unit(i)) });
    }
    const keys = [];
    for (let i = 0; i < Module._rd_sea_state_key_count(); i++) {
      keys.push({ name: text(Module._rd_sea_state_key_name(i)), unit: text(Module._rd_sea_state_key_unit(i)) });
    }
    const spectra = [];
    for (let i = 0; i < Module._rd_spectrum_count(); i++) spectra.push(text(Module._rd_spectrum_name(i)));
    const column = Object.fromEntries(columns.map((c, i) => [c.name, i]));
    const lines = (pointer) => text(pointer).split('\n').filter(Boolean).map((line) => {
      const [code, message] = line.split('\t');
      return { code, message };
    });
    return {
      table, columns, column, keys, spectra,
      defaults: { duration: Module._rd_response_default_duration(), gamma: Module._rd_response_default_gamma() },
      set(values) {
        table.forEach((entry, i) => { Module.HEAPF64[slots + i] = entry.name in values ? values[entry.name] : NaN; });
        Module.HEAPF64[slots + Module._rd_response_by_steepness_slot()] = values.waves === 'steepness' ? 1 : 0;
        Module.HEAPF64[slots + Module._rd_response_by_peak_period_slot()] = values['sea-period'] === 'tp' ? 1 : 0;
        Module.HEAPF64[slots + Module._rd_response_spectrum_slot()] = Math.max(0, spectra.indexOf(values.spectrum));
      },
      prepare: () => refusalFrom(Module._rd_response_prepare()),
      naturalPeriod: () => Module._rd_response_natural_period(),
      slopeCoefficient: () => Module._rd_response_wave_slope_coefficient(),
      measured: () => Module._rd_response_measured() === 1,
      // Copies: the next call of the library may move its memory.
      regular(first, last, count) {
        const refusal = refusalFrom(Module._rd_regular(first, last, count));
        if (refusal) return { refusal };
        const rows = DAMPINGS.map((_, which) => {
          const at = Module._rd_regular_rows(which) / 8;
          return at ? Module.HEAPF64.slice(at, at + Module._rd_regular_row_count(which) * columns.length) : null;
        });
        return { rows, first: Module._rd_regular_first(), warnings: DAMPINGS.map((_, which) => lines(Module._rd_regular_warnings(which))) };
      },
      seaState(which) {
        const at = Module._rd_sea_state(which) / 8;
        const values = Object.fromEntries(keys.map((key, i) => [key.name, Module.HEAPF64[at + i]]));
        return { values, warnings: lines(Module._rd_sea_state_warnings(which)) };
      },
    };
  }

  // The section's fields as the library takes them: empty is not given (NaN: for duration and
  // gamma the library's defaults), text that is no number infinity, which it refuses by name.
  function readResponse() {
    const values = { spectrum: responseField('spectrum').value };
    for (const { name } of responseLib.table) {
      const input = responseField(name);
      if (!input || input.type !== 'text') continue;
      const typed = input.value.trim();
      values[name] = typed === '' ? NaN : parseNumber(typed);
      if (typed !== '' && Number.isNaN(values[name])) values[name] = Infinity;
    }
    for (const group of Object.keys(RESPONSE_CHOICES)) values[group] = responseForm.querySelector(`[name="${group}"]:checked`).value;
    return values;
  }

  function responseFields() {
    return [...responseForm.elements].filter((element) => element.name && element.type !== 'radio');
  }

  // The address keeps what differs from the page as written.
  function addResponseState(state) {
    for (const element of responseFields()) {
      if (element.value.trim() !== responseDefaults[element.name]) state.set(element.name, element.value.trim());
    }
    for (const group of Object.keys(RESPONSE_CHOICES)) {
      const chosen = responseForm.querySelector(`[name="${group}"]:checked`).value;
      if (chosen !== responseDefaults[group]) state.set(group, chosen);
    }
  }

  function applyResponseState(state) {
    const given = state || new URLSearchParams();
    for (const element of responseFields()) element.value = given.has(element.name) ? given.get(element.name) : responseDefaults[element.name];
    for (const [group, choices] of Object.entries(RESPONSE_CHOICES)) {
      const chosen = choices.includes(given.get(group)) ? given.get(group) : responseDefaults[group];
      responseForm.querySelector(`[name="${group}"][value="${chosen}"]`).checked = true;
    }
  }

  // Every field of the section is an input of the library's table, labelled from it; every
  // key the section shows is one of the library's sea state keys.
  function responseFieldsAgainstTable() {
    const byName = Object.fromEntries(responseLib.table.map((entry) => [entry.name, entry]));
    const problems = [];
    for (const element of responseForm.elements) {
      if (!element.name || element.type === 'radio' && element.name in RESPONSE_CHOICES) continue;
      if (element.type === 'radio' || !byName[element.name]) { problems.push(`the field ${element.name} is no input of the library`); continue; }
      const { symbol, description } = byName[element.name];
      const label = element.labels[0];
      label.textContent = '';
      if (symbol) {
        const sym = label.appendChild(document.createElement('span'));
        sym.className = 'sym';
        sym.textContent = symbol;
        label.append(' ');
      }
      // The table's description names the symbol too, which the label shows first.
      label.append(symbol ? description.replace(` ${symbol}`, '') : description);
    }
    for (const [group, choices] of Object.entries(RESPONSE_CHOICES)) {
      for (const choice of choices) if (!byName[choice]) problems.push(`the choice ${group}=${choice} is no input of the library`);
    }
    const keys = new Map(responseLib.keys.map((key) => [key.name, key]));
    for (const cell of document.querySelectorAll('#sea-state [data-response]')) {
      const key = keys.get(cell.dataset.response);
      if (!key) { problems.push(`the result ${cell.dataset.response} is no key of the library`); continue; }
      const what = cell.closest('tr').querySelector('.what');
      if (key.unit && key.unit !== '1') what.append(` [${key.unit}]`);
    }
    for (const name of ['wave_period', 'roll_amplitude_deg']) if (!(name in responseLib.column)) problems.push(`no column ${name} of the library`);
    if (problems.length) throw new Error(`The roll in waves does not match the library's tables: ${problems.join('; ')}`);
    const select = responseField('spectrum');
    select.replaceChildren(...responseLib.spectra.map((name) => new Option(name, name)));
  }

  // A change of the form that leaves the roll in waves as it is (the roll amplitude or the
  // wave period of the damping above) does not recompute it.
  function responseInputsKey(values, response) {
    const ship = Object.entries(values).filter(([name]) => name !== 'roll' && name !== 'period');
    return [...ship, ...Object.entries(response)].map(([name, value]) => `${name}=${String(value)}`).join('&');
  }

  function setResponseStatus(message, kind) {
    const status = document.getElementById('response-status');
    status.className = kind;
    status.textContent = message;
  }

  function showResponseNotes(response, refusal, extra = {}) {
    for (const element of responseFields()) {
      const box = element.closest('.field');
      const name = element.name;
      const refused = refusal && refusal.name === name;
      const unused = (name === 'wave-height' && response.waves !== 'wave-height') || (name === 'steepness' && response.waves !== 'steepness') ||
        (name === 'tz' && response['sea-period'] !== 'tz') || (name === 'tp' && response['sea-period'] !== 'tp') ||
        (name === 'gamma' && response.spectrum !== 'jonswap');
      let message = '';
      if (refused) message = `${refusal.name} ${refusal.reason}`;
      else if (unused) message = 'not used';
      else if (name === 'wave-slope-coefficient' && Number.isFinite(extra.slopeCoefficient)) message = `r = ${displayNumber(extra.slopeCoefficient, 4)} used`;
      else if (name === 'duration') message = `empty: ${lib.shortest(responseLib.defaults.duration)} s`;
      else if (name === 'gamma') message = `empty: ${lib.shortest(responseLib.defaults.gamma)}`;
      else if ((name === 'height' || name === 'roll-limit') && element.value.trim() === '') message = 'empty: none';
      else if (name === 'wave-height' && extra.breakingBelow) message = `a wave this high breaks below T = ${displayNumber(extra.breakingBelow, 3)} s: the curve starts there`;
      box.classList.toggle('refused', !!refused);
      box.classList.toggle('unused', !refused && unused);
      if (refused) element.setAttribute('aria-invalid', 'true'); else element.removeAttribute('aria-invalid');
      const note = document.getElementById(`${name}-note`);
      if (note.textContent !== message) note.textContent = message;
    }
  }

  function markResponseStale(stale) {
    const section = document.getElementById('response');
    section.classList.toggle('stale', stale);
    section.dataset.stale = String(stale);
  }

  // The warnings of the curves and the sea states, each once: a warning of many periods
  // (outside the method's range, several roots) by its first and a count of the others.
  function responseWarnings(groups) {
    const items = [];
    for (const { prefix, warnings } of groups) {
      const byCode = new Map();
      for (const warning of warnings) {
        const seen = byCode.get(warning.code);
        if (!seen) byCode.set(warning.code, { ...warning, more: 0, messages: new Set([warning.message]) });
        else if (!seen.messages.has(warning.message)) { seen.messages.add(warning.message); seen.more++; }
      }
      for (const w of byCode.values()) {
        const item = document.createElement('li');
        item.dataset.code = w.code;
        item.textContent = `${prefix}${w.message}${w.more ? `; and at ${w.more} more ${w.more === 1 ? 'period' : 'periods'}` : ''}.`;
        items.push(item);
      }
    }
    document.getElementById('response-warnings').replaceChildren(...items);
  }

  function showSeaState(seas) {
    for (const [attribute, which] of [['response', 0], ['measured', 1]]) {
      for (const cell of document.querySelectorAll(`#sea-state [data-${attribute}]`)) {
        const sea = seas[which];
        const value = sea ? sea.values[cell.dataset[attribute]] : NaN;
        if (!sea) { cell.removeAttribute('data-value'); cell.textContent = ''; continue; }
        cell.dataset.value = lib.shortest(value);
        cell.title = cell.dataset.value;
        const name = cell.dataset[attribute];
        cell.textContent = name === 'quadrature_relative_error' ? displayNumber(value, 2) : name === 'iterations' ? String(value) : displayNumber(value);
      }
    }
    const settings = seas[0].values;
    document.querySelector('#sea-state tr.limit').hidden = Number.isNaN(settings.exceedance_probability);
    document.querySelector('#sea-state tr.acceleration').hidden = Number.isNaN(settings.lateral_acceleration_std);
  }

  function updateResponse(force = false) {
    const values = readForm();
    const response = readResponse();
    const key = responseInputsKey(values, response);
    if (key === responseKey && !force) return;
    responseKey = key;
    lib.setInputs(values);
    responseLib.set(response);
    const shown = responseShown ? ' The figures below are those of the last valid input.' : '';
    if (Number.isNaN(values.gm)) {
      showResponseNotes(response, null);
      markResponseStale(!!responseShown);
      setResponseStatus(`Give GM above to compute the roll in waves.${shown}`, 'hint');
      if (!responseShown) drawResponseChart();
      return;
    }
    let refusal = lib.refusal() || responseLib.prepare();
    let regular;
    let extra = {};
    if (!refusal) {
      const naturalPeriod = responseLib.naturalPeriod();
      const [first, last] = RESPONSE_PERIODS.map((k) => k * naturalPeriod);
      regular = responseLib.regular(first, last, RESPONSE_POINTS);
      refusal = regular.refusal;
      extra = { slopeCoefficient: responseLib.slopeCoefficient(), breakingBelow: regular.first > first ? regular.first : 0, naturalPeriod };
    }
    showResponseNotes(response, refusal, extra);
    if (refusal) {
      markResponseStale(!!responseShown);
      const where = responseFields().some((element) => element.name === refusal.name) ? '' : ' (above)';
      setResponseStatus(`Not computed: ${refusal.name}${where} ${refusal.reason}.${shown || ' Nothing is shown until it is corrected.'}`, 'error');
      if (!responseShown) drawResponseChart();
      return;
    }
    const measured = responseLib.measured();
    const seas = [responseLib.seaState(0), measured ? responseLib.seaState(1) : null];
    document.getElementById('response').classList.toggle('without-measured', !measured);
    responseShown = { rows: regular.rows, naturalPeriod: extra.naturalPeriod, measured, seas, response };
    markResponseStale(false);
    setResponseStatus('', '');
    showSeaState(seas);
    const groups = [];
    DAMPINGS.forEach((_, which) => {
      if (which === 1 && !measured) return;
      const prefix = which === 1 ? 'Measured B1 and B2: ' : '';
      groups.push({ prefix, warnings: [...regular.warnings[which], ...seas[which].warnings] });
    });
    responseWarnings(groups);
    drawResponseChart();
  }

  function drawResponseChart() {
    if (!responseShown) {
      showNoDecayChart(responseChart, 'No curve until GM is given and the input is valid');
      document.getElementById('chart-response-desc').textContent = '';
      return;
    }
    const { rows, naturalPeriod } = responseShown;
    const stride = responseLib.columns.length;
    const T = responseLib.column.wave_period;
    const roll = responseLib.column.roll_amplitude_deg;
    const method = rows[0];
    let highest = 0;
    for (const series of rows) {
      if (!series) continue;
      for (let i = roll; i < series.length; i += stride) if (Number.isFinite(series[i])) highest = Math.max(highest, series[i]);
    }
    const s = scales(responseChart, [method[T], method[method.length - stride + T]], [0, highest]);
    const frame = frameMarkup(s, s.xTicks, s.yTicks, s.sx, s.sy, 'wave period T [s]', 'roll amplitude φa [deg]');
    const f = (v) => v.toFixed(2);
    // Every row a point; a period without a steady roll breaks the line.
    const path = (series) => {
      let d = '';
      let open = false;
      for (let i = 0; i < series.length; i += stride) {
        if (!Number.isFinite(series[i + roll])) { open = false; continue; }
        d += `${open ? 'L' : 'M'}${f(s.sx(series[i + T]))},${f(s.sy(series[i + roll]))}`;
        open = true;
      }
      return d;
    };
    const x = f(s.sx(naturalPeriod));
    const { top, bottom } = MARGINS;
    const marker = `<line class="natural-period" x1="${x}" x2="${x}" y1="${top}" y2="${s.height - bottom}"/>` +
      `<text x="${f(s.sx(naturalPeriod) + 4)}" y="${top + 12}">Tn</text>`;
    responseChart.layer.innerHTML = frame.grid + marker + `<path class="method-roll" d="${path(method)}"/>` +
      (rows[1] ? `<path class="measured-roll" d="${path(rows[1])}"/>` : '') + frame.axes;
    const largest = (series) => {
      let at = -1;
      for (let i = 0; i < series.length; i += stride) if (Number.isFinite(series[i + roll]) && (at < 0 || series[i + roll] > series[at + roll])) at = i;
      return at < 0 ? 'none' : `${displayNumber(series[at + roll], 4)}° at T ${displayNumber(series[at + T], 4)} s`;
    };
    document.getElementById('chart-response-desc').textContent =
      `The steady roll amplitude from T ${displayNumber(method[T], 4)} s to ${displayNumber(method[method.length - stride + T], 4)} s, natural period ${displayNumber(naturalPeriod, 4)} s; largest with the method's damping ${largest(method)}` +
      (rows[1] ? `, with the measured B1 and B2 ${largest(rows[1])}.` : '.');
  }

  // The decay section's measured B1 and B2, when it has them, into the fields: their full
  // doubles, so that the figures are those of the decay's damping exactly.
  function offerDecayDamping() {
    const cells = ['linear_damping', 'quadratic_damping'].map((name) => document.querySelector(`#decay [data-decay="${name}"]`));
    const available = decayShown && cells.every((cell) => cell.dataset.value && Number.isFinite(Number(cell.dataset.value)));
    document.getElementById('response-take-decay').disabled = !available;
  }

  function takeDecayDamping() {
    for (const name of ['linear_damping', 'quadratic_damping']) {
      responseField(name.replace('_', '-')).value = document.querySelector(`#decay [data-decay="${name}"]`).dataset.value;
    }
    updateResponse();
    saveStateInAddressSoon();
  }

  function startResponse() {
    responseLib = bindResponse();
    responseFieldsAgainstTable();
    responseDefaults = Object.fromEntries(responseFields().map((element) => [element.name, element.value.trim()]));
    for (const group of Object.keys(RESPONSE_CHOICES)) responseDefaults[group] = responseForm.querySelector(`[name="${group}"]:checked`).value;
    responseChart = decayChart(document.querySelector('#chart-response svg'));
    const changed = () => { updateResponse(); saveStateInAddressSoon(); };
    responseForm.addEventListener('input', changed);
    responseForm.addEventListener('change', changed);
    responseForm.addEventListener('submit', (event) => event.preventDefault());
    document.getElementById('response-take-decay').addEventListener('click', takeDecayDamping);
    new ResizeObserver((entries) => {
      for (const entry of entries) responseChart.shown = { width: entry.contentRect.width, height: entry.contentRect.height };
      const { width, height } = drawingSize(responseChart);
      if (responseChart.width !== width || responseChart.height !== height) drawResponseChart();
    }).observe(responseChart.box);
  }

  // ---- downloads ----
  function download(name, type, content) {
    const url = URL.createObjectURL(new Blob([content], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  function downloadCurve(swept) {
    if (!current) return;
    lib.setInputs(current.values);
    const [first, last] = current.ranges[swept];
    download(`rolldamp-${swept}.csv`, 'text/csv', lib.curveCsv(swept, first, last, CURVE_POINTS));
    lib.setInputs(readForm());
  }

  function downloadJson() {
    if (!current) return;
    const inputs = {};
    for (const name of lib.particulars) {
      if (lib.bilgeKeelInputs.includes(name) && !current.values['bilge-keels']) continue;
      inputs[name] = current.values[name];
    }
    inputs['bilge-keels'] = current.values['bilge-keels'];
    inputs.rho = current.values.rho;
    inputs[KNOTS] = current.values[KNOTS];
    if (!Number.isNaN(current.values.gm)) inputs.gm = current.values.gm;
    const results = {};
    for (const [name, value] of Object.entries(current.results)) {
      if (name === 'outOfRangeMask' || (name === 'zeta' && Number.isNaN(value))) continue;
      results[name] = value;
    }
    if (!Number.isNaN(current.values['natural-period'])) inputs['natural-period'] = current.values['natural-period'];
    const document_ = {
      inputs, results, warnings: current.warnings,
      ...(current.fitted ? { fit: { ...current.fitted.values, warnings: current.fitted.warnings } } : {}),
      units: { lpp: 'm', roll: 'deg', period: 's', rho: 'kg/m^3', gm: 'm', knots: 'kn', speed: 'm/s', breadth: 'm', draft: 'm', omega: 'rad/s', B44: 'N m s/rad' },
    };
    download('rolldamp.json', 'application/json', JSON.stringify(document_, null, 2) + '\n');
  }

  function start() {
    lib = bindLibrary();
    fieldsAgainstTable();
    charts = Object.fromEntries(Object.keys(SWEPT).map((swept) => [swept, makeChart(document.querySelector(`#chart-${swept} svg`))]));
    startDecay();
    startResponse();
    applyState(location.hash.length > 1 ? new URLSearchParams(location.hash.slice(1)) : null);
    form.addEventListener('input', update);
    form.addEventListener('change', update);
    form.addEventListener('submit', (event) => event.preventDefault());
    document.getElementById('reset').addEventListener('click', () => { applyState(null); update(); });
    document.getElementById('copy-link').addEventListener('click', async (event) => {
      const button = event.currentTarget;
      saveStateInAddress();
      try { await navigator.clipboard.writeText(location.href); button.textContent = 'Link copied'; } catch (e) { button.textContent = 'Copy the address bar'; }
      setTimeout(() => { button.textContent = 'Copy link to this case'; }, 2000);
    });
    document.getElementById('download-json').addEventListener('click', downloadJson);
    document.getElementById('copy-hydrodyn').addEventListener('click', async (event) => {
      const button = event.currentTarget;
      const block = current.fitted.hydroDyn; // the button is shown only with a block
      try { await navigator.clipboard.writeText(block); button.textContent = 'HydroDyn block copied'; } catch (e) {
        // Without clipboard access: open the block and select it for Ctrl+C.
        const pre = document.getElementById('hydrodyn');
        pre.closest('details').open = true;
        getSelection().selectAllChildren(pre);
        button.textContent = 'Selected: press Ctrl+C';
      }
      setTimeout(() => { button.textContent = 'Copy the HydroDyn block'; }, 2000);
    });
    for (const button of document.querySelectorAll('[data-download]')) button.addEventListener('click', () => downloadCurve(button.dataset.download));
    // Redrawn at once, before the frame is painted: no frame, and no screenshot, shows a
    // drawing of another size.
    const outOfSize = (list) => list.some((chart) => {
      const { width, height } = drawingSize(chart);
      return chart.width !== width || chart.height !== height;
    });
    const resized = new ResizeObserver((entries) => {
      for (const entry of entries) {
        const chart = [...Object.values(charts), ...Object.values(decayCharts)].find((c) => c.box === entry.target);
        if (chart) chart.shown = { width: entry.contentRect.width, height: entry.contentRect.height };
      }
      const stale = outOfSize(Object.values(charts));
      if (stale && current) drawCharts();
      else if (stale) updateCase(); // the refusal's empty charts, at the new size
      if (outOfSize(Object.values(decayCharts))) drawDecayCharts();
    });
    for (const chart of [...Object.values(charts), ...Object.values(decayCharts)]) resized.observe(chart.box);
    window.addEventListener('pagehide', saveStateInAddress);
    window.addEventListener('hashchange', () => { applyState(new URLSearchParams(location.hash.slice(1))); update(); });
    document.getElementById('loading').remove();
    update();
    document.documentElement.dataset.ready = 'true';
    performance.mark('rolldamp-ready');
  }

  // The hooks the browser tests use: the update itself, timed, the curves and their CSV, and
  // the library's table of inputs.
  window.rolldamp = {
    update: () => update(),
    curveCsv: (swept) => current && lib.curveCsv(swept, current.ranges[swept][0], current.ranges[swept][1], CURVE_POINTS),
    // A drawn curve's rows: x, omegaHat, the five components, B44HAT, the range mask.
    curve: (swept) => {
      if (!current) return null;
      lib.setInputs(current.values);
      const points = Array.from(lib.curve(swept, current.ranges[swept][0], current.ranges[swept][1], CURVE_POINTS));
      lib.setInputs(readForm());
      return Array.from({ length: CURVE_POINTS }, (_, i) => points.slice(i * CURVE_COLUMNS, (i + 1) * CURVE_COLUMNS));
    },
    inputs: () => lib.table,
    // The roll in waves shown: its curves' rows (kRegularWaveColumns but the warnings) and
    // sea states, every double as the shortest text that reads back as it.
    response: () => responseShown && {
      columns: responseLib.columns.map((c) => c.name),
      rows: responseShown.rows.map((series) => series && Array.from(series, (v) => lib.shortest(v))),
      seaStates: responseShown.seas.map((sea) => sea && Object.fromEntries(Object.entries(sea.values).map(([k, v]) => [k, lib.shortest(v)]))),
    },
    responseInputs: () => responseLib.table,
  };

  // Read by the Emscripten runtime in the script that follows this one.
  window.Module = { onRuntimeInitialized: start };
})();
