// The orbit's picture beside the screen: once a run has printed its results,
// the orbit in its plane and in space, drawn as SVG from the scenes of
// orbit_geometry.js, with their text alternatives, the turning of the space
// view and the saving of the plane view. It listens to the runs' events
// (orb-run, orb-transcript) and takes nothing from the console: no key, no
// output.
'use strict';

(() => {
  const geometry = window.orbitGeometry;
  const results = window.orbitResults;
  const section = document.getElementById('orbit-picture');
  if (!section || !geometry || !results) return;

  const svgNamespace = 'http://www.w3.org/2000/svg';
  const numbers = new Intl.NumberFormat('fr-FR', { maximumSignificantDigits: 6 });
  const angles = new Intl.NumberFormat('fr-FR', { maximumFractionDigits: 1 });
  const km = (value) => `${numbers.format(value)} km`;
  const degrees = (value) => `${angles.format(value)}°`;

  function element(name, attributes = {}, text = null) {
    const node = document.createElementNS(svgNamespace, name);
    for (const [key, value] of Object.entries(attributes)) {
      node.setAttribute(key, typeof value === 'number' ? String(Math.round(value * 100) / 100) : value);
    }
    if (text !== null) node.textContent = text;
    return node;
  }
  const pathOf = (points, closed) =>
    points.map(([x, y], k) => `${k ? 'L' : 'M'}${x.toFixed(2)} ${y.toFixed(2)}`).join('') + (closed ? 'Z' : '');
  const polygonOf = (points) => points.map(([x, y]) => `${x.toFixed(2)},${y.toFixed(2)}`).join(' ');

  function html(name, attributes = {}, text = null) {
    const node = document.createElement(name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
    if (text !== null) node.textContent = text;
    return node;
  }

  const disc = (parent, className, centre, radius) =>
    parent.append(element('circle', { class: className, cx: centre[0], cy: centre[1], r: radius }));

  function drawArrow(parent, arrow, className) {
    if (!arrow) return;
    parent.append(element('line', { class: className, x1: arrow.from[0], y1: arrow.from[1], x2: arrow.to[0], y2: arrow.to[1] }));
    parent.append(element('polygon', { class: `${className}-head`, points: polygonOf(arrow.head) }));
  }

  // The labels last, over everything else, each centred in the box the
  // geometry placed it in.
  function drawLabels(parent, labels) {
    for (const { leader } of labels) {
      if (leader) parent.append(element('line', { class: 'leader', x1: leader[0][0], y1: leader[0][1], x2: leader[1][0], y2: leader[1][1] }));
    }
    for (const { text, className, centre } of labels) {
      parent.append(element('text', { class: `label ${className}`, x: centre[0], y: centre[1],
                                      'text-anchor': 'middle', 'dominant-baseline': 'central' }, text));
    }
  }

  // A view's drawing, hidden from screen readers: the svg's label says
  // what it shows, values included.
  function drawingIn(svg, width, height) {
    svg.replaceChildren();
    svg.setAttribute('viewBox', `0 0 ${width} ${height.toFixed(2)}`);
    const drawing = element('g', { 'aria-hidden': 'true' });
    svg.append(drawing);
    drawing.append(element('rect', { class: 'backdrop', x: 0, y: 0, width, height }));
    return drawing;
  }

  function drawPlane(svg, scene) {
    svg = drawingIn(svg, scene.width, scene.height);
    svg.append(element('circle', { class: scene.body.toScale ? 'body earth' : 'body', cx: scene.body.centre[0],
                                   cy: scene.body.centre[1], r: scene.body.radius }));
    svg.append(element('path', { class: 'orbit', d: pathOf(scene.orbit, scene.closed) }));
    for (const mark of scene.marks) disc(svg, mark.className, mark.point, 3);
    for (const point of scene.points) disc(svg, 'position', point.centre, 4.5);
    drawArrow(svg, scene.velocity, 'velocity');
    drawLabels(svg, scene.labels);

    const bar = element('g', { class: 'scale-bar' });
    const [from, to] = [scene.scaleBar.from, scene.scaleBar.to];
    bar.append(element('path', { d: `M${from[0]} ${from[1] - 4}V${from[1]}H${to[0].toFixed(2)}V${to[1] - 4}` }));
    bar.append(element('text', { class: 'label', x: (from[0] + to[0]) / 2, y: from[1] - 7, 'text-anchor': 'middle' },
                       km(scene.scaleBar.km)));
    svg.append(bar);
    if (scene.kmPerKms) {
      svg.append(element('text', { class: 'label legend', x: scene.legendAt[0], y: scene.legendAt[1], 'text-anchor': 'end' },
                         `flèche ${scene.velocity?.label ?? 'V'} : 1 km/s pour ${km(scene.kmPerKms)}`));
    }
  }

  function drawSpace(svg, scene) {
    svg = drawingIn(svg, scene.width, scene.height);
    for (const piece of scene.orbitBeyond) svg.append(element('path', { class: 'orbit beyond', d: pathOf(piece, false) }));
    svg.append(element('polygon', { class: 'equator', points: polygonOf(scene.equator) }));
    for (const axis of scene.axes) {
      svg.append(element('line', { class: 'axis', x1: axis.from[0], y1: axis.from[1], x2: axis.to[0], y2: axis.to[1] }));
    }
    if (scene.nodes) {
      const { from, to } = scene.nodes;
      svg.append(element('line', { class: 'nodes', x1: from[0], y1: from[1], x2: to[0], y2: to[1] }));
    }
    svg.append(element('circle', { class: scene.body.toScale ? 'body earth' : 'body', cx: scene.body.centre[0],
                                   cy: scene.body.centre[1], r: scene.body.radius }));
    for (const piece of scene.orbitNear) svg.append(element('path', { class: 'orbit', d: pathOf(piece, false) }));
    if (scene.nodes) disc(svg, 'ascending-node', scene.nodes.ascending, 3.5);
    if (scene.perigee) disc(svg, 'perigee', scene.perigee, 3);
    for (const point of scene.points) disc(svg, 'position', point.centre, 4.5);
    drawArrow(svg, scene.velocity, 'velocity');
    drawLabels(svg, scene.labels);
  }

  // The text alternatives, in French: the kind of orbit, its size, its
  // eccentricity and inclination, where the positions are.
  const kindNames = {
    circulaire: 'Orbite circulaire', elliptique: 'Orbite elliptique',
    parabolique: 'Orbite parabolique (ouverte)', hyperbolique: 'Orbite hyperbolique (ouverte)',
  };
  function orbitDescription(model) {
    const size = model.semiMajorAxis !== null ? `demi grand-axe a = ${km(model.semiMajorAxis)}, ` : '';
    const node = model.nodeLongitude === null ? 'orbite équatoriale'
      : `nœud ascendant à la longitude ${degrees(model.nodeLongitude)}`;
    const body = model.body ? `, la ${model.body.name} au foyer` : '';
    return `${kindNames[model.kind]} : ${size}paramètre p = ${km(model.p)}, excentricité ${numbers.format(model.e)}, `
      + `inclinaison ${degrees(model.inclination)}, ${node}${body}.`;
  }
  function positionsDescription(model) {
    const where = model.points.map((point) => `${point.label} à ${degrees(point.trueAnomaly)} du périgée, à ${km(point.distance)} du foyer`);
    const speed = model.velocity.speed > 0 ? ` ; vitesse ${model.velocity.label} : ${numbers.format(model.velocity.speed)} km/s` : '';
    return `Position${where.length > 1 ? 's' : ''} ${where.join(' ; ')}${speed}.`;
  }
  function planeDescription(model, scene) {
    return `Dans le plan de l'orbite, vu du côté où le mouvement tourne dans le sens inverse des aiguilles d'une montre, `
      + `périgée à droite du foyer. ${orbitDescription(model)} ${positionsDescription(model)} `
      + `Échelle : ${km(scene.scaleBar.km)} pour la barre.`;
  }
  function spaceDescription(model, scene) {
    return `Dans l'espace, vue orthographique d'azimut ${degrees(scene.view.azimuth)} et d'élévation `
      + `${degrees(scene.view.elevation)}, avec le plan équatorial et les axes x, y et z. ${orbitDescription(model)} `
      + `${positionsDescription(model)} Flèches du clavier pour tourner la vue.`;
  }

  // The plane view as a file of its own: every element takes its colours
  // and lines from what the page shows, written into its style attribute.
  const keptStyles = ['fill', 'fill-opacity', 'stroke', 'stroke-width', 'stroke-dasharray', 'stroke-linejoin',
                      'stroke-linecap', 'opacity', 'font-family', 'font-size', 'font-weight', 'font-style',
                      'paint-order', 'text-anchor', 'dominant-baseline'];
  function standaloneSvg(svg) {
    const copy = svg.cloneNode(true);
    const originals = [svg, ...svg.querySelectorAll('*')];
    const copies = [copy, ...copy.querySelectorAll('*')];
    originals.forEach((original, k) => {
      const style = getComputedStyle(original);
      copies[k].setAttribute('style', keptStyles.map((name) => `${name}:${style.getPropertyValue(name)}`).join(';'));
    });
    copy.removeAttribute('tabindex');
    copy.setAttribute('xmlns', svgNamespace);
    const [, , width, height] = copy.getAttribute('viewBox').split(' ');
    copy.setAttribute('width', width);
    copy.setAttribute('height', height);
    const title = element('title', {}, svg.getAttribute('aria-label'));
    copy.prepend(title);
    return `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(copy)}\n`;
  }

  function saveFile(name, text) {
    const url = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
    const link = html('a', { href: url, download: name });
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // The section's contents, built once: a heading, the two views, their
  // buttons and hint.
  section.append(html('h2', { id: 'orbit-picture-title' }, "L'orbite"));
  const views = html('div', { class: 'orbit-views' });
  const planeFigure = html('figure', { class: 'orbit-view' });
  const plane = element('svg', { class: 'orbit-plane', role: 'img' });
  const saveButton = html('button', { type: 'button', class: 'orbit-save' }, "Enregistrer l'image");
  const planeActions = html('div', { class: 'orbit-actions' });
  planeActions.append(saveButton);
  planeFigure.append(html('figcaption', {}, 'Dans son plan'), plane, planeActions);
  const spaceFigure = html('figure', { class: 'orbit-view' });
  const space = element('svg', { class: 'orbit-space', role: 'img', tabindex: '0' });
  const resetButton = html('button', { type: 'button', class: 'orbit-reset' }, 'Vue initiale');
  // Buttons turn the view too, for a pointer that cannot drag.
  const turnButtons = [['◀', 'Tourner vers la gauche', 'ArrowLeft'], ['▶', 'Tourner vers la droite', 'ArrowRight'],
                       ['▲', 'Voir de plus haut', 'ArrowUp'], ['▼', 'Voir de plus bas', 'ArrowDown']]
    .map(([symbol, name, key]) => {
      const button = html('button', { type: 'button', class: 'orbit-turn', 'aria-label': name, title: name }, symbol);
      button.dataset.key = key;
      return button;
    });
  const spaceActions = html('div', { class: 'orbit-actions' });
  spaceActions.append(...turnButtons, resetButton, html('p', { class: 'orbit-hint' },
    'Pour tourner la vue : faites-la glisser, utilisez ces boutons, ou donnez-lui le focus et utilisez les flèches du clavier.'));
  spaceFigure.append(html('figcaption', {}, "Dans l'espace"), space, spaceActions);
  views.append(planeFigure, spaceFigure);
  section.append(views);
  section.setAttribute('aria-labelledby', 'orbit-picture-title');

  let model = null;
  let view = null;
  let program = null;

  function showSpace() {
    const scene = geometry.spaceScene(model, view);
    drawSpace(space, scene);
    space.setAttribute('aria-label', spaceDescription(model, scene));
  }

  function show(printed) {
    const drawn = geometry.orbitFromResults(printed);
    if (!drawn) return;
    model = drawn;
    view = geometry.firstView(model);
    const scene = geometry.planeScene(model);
    drawPlane(plane, scene);
    plane.setAttribute('aria-label', planeDescription(model, scene));
    showSpace();
    section.hidden = false;
  }

  function clear() {
    model = null;
    section.hidden = true;
    plane.replaceChildren();
    space.replaceChildren();
  }

  function turn(azimuthStep, elevationStep) {
    if (!model) return;
    view = geometry.turnedView(view, azimuthStep, elevationStep);
    showSpace();
  }

  const keySteps = { ArrowLeft: [-10, 0], ArrowRight: [10, 0], ArrowUp: [0, 10], ArrowDown: [0, -10] };
  space.addEventListener('keydown', (event) => {
    const step = keySteps[event.key];
    if (!step || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    turn(...step);
  });
  let dragFrom = null;
  space.addEventListener('pointerdown', (event) => {
    dragFrom = [event.clientX, event.clientY];
    space.setPointerCapture(event.pointerId);
  });
  space.addEventListener('pointermove', (event) => {
    if (!dragFrom) return;
    const [dx, dy] = [event.clientX - dragFrom[0], event.clientY - dragFrom[1]];
    dragFrom = [event.clientX, event.clientY];
    turn(-dx / 2, dy / 2);
  });
  const endDrag = () => { dragFrom = null; };
  space.addEventListener('pointerup', endDrag);
  space.addEventListener('pointercancel', endDrag);
  for (const button of turnButtons) button.addEventListener('click', () => turn(...keySteps[button.dataset.key]));
  resetButton.addEventListener('click', () => {
    if (!model) return;
    view = geometry.firstView(model);
    showSpace();
  });
  saveButton.addEventListener('click', () => {
    if (model) saveFile(`orbite-${model.program}.svg`, standaloneSvg(plane));
  });

  // A new run takes the picture away; the results, once all printed, bring
  // it; it stays after the run's end with the last screen.
  document.addEventListener('orb-run', (event) => {
    if (event.detail?.state === 'start') {
      program = event.detail.program;
      clear();
    }
  });
  document.addEventListener('orb-transcript', (event) => {
    const { program: from, text } = event.detail ?? {};
    if (model || typeof text !== 'string' || (program !== null && from !== program)) return;
    const printed = results.readResults(from, text);
    if (printed) show(printed);
  });
  clear();
})();
