// Reads the input tables (input.cases; the format is described at its top). form_cases.lua
// reads the same files for tarvex-form.
import { readFileSync } from 'node:fs';

// A line's fields at "|", each a list of words; a quoted part of a word keeps its blanks.
function splitLine(line, where) {
  const fields = [];
  let words = [];
  let i = 0;
  while (i < line.length) {
    const ch = line[i];
    if (ch === '|') {
      fields.push(words);
      words = [];
      i++;
    } else if (/\s/.test(ch)) {
      i++;
    } else {
      let word = '';
      while (i < line.length && !/[\s|]/.test(line[i])) {
        if (line[i] === '"') {
          i++;
          while (line[i] !== '"') {
            if (i >= line.length) throw new Error(`${where}: unclosed quote`);
            if (line[i] === '\\') i++;
            word += line[i++];
          }
        } else {
          word += line[i];
        }
        i++;
      }
      words.push(word);
    }
  }
  fields.push(words);
  return fields;
}

// [{name, where, todo, attributes: [[name, value|true]], steps: [...]}] of one file.
export function readCases(path) {
  const cases = [];
  let current;
  readFileSync(path, 'utf8').split('\n').forEach((raw, index) => {
    const where = `${path.split('/').pop()}:${index + 1}`;
    const line = raw.trim();
    if (line === '' || line.startsWith('#')) return;
    const fields = splitLine(line, where);
    const head = fields[0];
    if (head[0] === 'case') {
      current = {
        name: head[1],
        where,
        attributes: head.slice(2).map((word) => {
          const eq = word.indexOf('=');
          return eq < 0 ? [word, true] : [word.slice(0, eq), word.slice(eq + 1)];
        }),
        steps: [],
      };
      cases.push(current);
    } else if (head[0] === 'todo') {
      current.todo = head.slice(1).join(' ');
    } else {
      if (!current) throw new Error(`${where}: a step before the first case`);
      if (fields.length !== 5) throw new Error(`${where}: a step has five fields separated by |`);
      const webOnly = head[0] === '@web';
      const [action, ...args] = webOnly ? head.slice(1) : head;
      current.steps.push({
        where,
        webOnly,
        action,
        args,
        display: fields[1][0] ?? '',
        selection: fields[2].map(Number),
        value: fields[3][0] ?? '',
        events: fields[4],
      });
    }
  });
  return cases;
}
