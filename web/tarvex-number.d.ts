// <tarvex-number>: an exact decimal number input. Values are decimal texts, never numbers.

/** A failure the control or its host reported; `number` is the host error (e.g. 380), or -1. */
export class TarvexError extends Error {
  readonly number: number;
}

/** Overflow and value-error policies of the control (0 to 5). */
export type OverflowPolicy = 0 | 1 | 2 | 3 | 4 | 5;
/** ValueError and ParmError policies: 0 Message, 1 Event, 2 IgnoreValue, 3 IgnoreChar. */
export type ErrorPolicy = 0 | 1 | 2 | 3;

export interface ValueChangeDetail {
  /** The new ValueString. */
  value: string;
}
export interface TextChangeDetail {
  /** The new display text. */
  text: string;
}
export interface OverflowDetail {
  /** The value that did not fit (the control's NewValue). */
  newValue: string;
  /** OverflowKey (a keystroke) or OverflowCode (a program's value or an operation). */
  source: 'key' | 'code';
}
export interface ValueErrorDetail {
  newValue: string;
  errorPosition: number;
}
export interface TarvexErrorDetail {
  number: number;
  message: string;
}

export interface TarvexNumberEventMap extends HTMLElementEventMap {
  valuechange: CustomEvent<ValueChangeDetail>;
  textchange: CustomEvent<TextChangeDetail>;
  overflow: CustomEvent<OverflowDetail>;
  valueerror: CustomEvent<ValueErrorDetail>;
  parmerror: CustomEvent<ValueErrorDetail>;
  tarvexerror: CustomEvent<TarvexErrorDetail>;
}

export class TarvexNumberElement extends HTMLElement {
  static readonly formAssociated: true;

  /** Resolves once the element shows its number. */
  readonly ready: Promise<void>;

  /** The exact decimal text (ValueString). Setting it throws TarvexError when refused. */
  value: string;
  /** The `value` attribute: the initial value, which form.reset() restores. */
  defaultValue: string;
  /** The registry slot (1 to 20) of the number shown; 0 before `ready` or without one. */
  readonly numId: number;
  readonly displayText: string;
  /** What a screen reader speaks for the value ("minus $ 3013.50"). */
  readonly spokenValue: string;
  readonly compareResult: boolean;

  /** `digits-before` (DigitsBeforeDP). */
  digitsBefore: number;
  /** `digits-after` (DigitsAfterDP). */
  digitsAfter: number;
  /** `array-dimension` (ArrayDimension). */
  arrayDimension: number;
  /** `array-base` (ArrayBase). */
  arrayBase: number;
  /** `array-element` (ArrayElement). */
  arrayElement: number;
  /** `mask` (Mask), e.g. "[OB$ ][NB(][NA)]". */
  mask: string;
  /** `round` (Round). */
  round: boolean;
  /** `auto-refresh` (AutoRefresh). */
  autoRefresh: boolean;
  /** `overflow-key` (OverflowKey). */
  overflowKey: OverflowPolicy;
  /** `overflow-code` (OverflowCode). */
  overflowCode: OverflowPolicy;
  /** `value-error` (ValueError). */
  valueError: ErrorPolicy;
  /** `parm-error` (ParmError). */
  parmError: ErrorPolicy;
  /** `edit-protect` (EditProtect). */
  editProtect: boolean;
  /** `active-back-color` (ActiveBackColor) as "#rrggbb". */
  activeBackColor: string;
  /** `num-id1` (NumID1). */
  numId1: number;
  /** `num-id2` (NumID2). */
  numId2: number;
  /** `parm-string` (ParmString). */
  parmString: string;

  name: string;
  disabled: boolean;
  required: boolean;
  readonly type: 'tarvex-number';
  readonly form: HTMLFormElement | null;
  readonly labels: NodeListOf<HTMLLabelElement>;
  readonly validity: ValidityState;
  readonly validationMessage: string;
  readonly willValidate: boolean;
  checkValidity(): boolean;
  reportValidity(): boolean;
  setCustomValidity(message: string): void;

  /**
   * Runs a named operation ("add12", "mult12", "assn1", "iseq2", ...) on this element's number;
   * `first` and `second` (elements or slots) become NumID1 and NumID2 when given. Answers
   * CompareResult; throws TarvexError when the control refuses.
   */
  operation(name: string, first?: TarvexNumberElement | number, second?: TarvexNumberElement | number): boolean;
  /** One step back or forward through the values shown, as Ctrl+Z and Ctrl+Y; false without one. */
  undo(): boolean;
  redo(): boolean;

  addEventListener<K extends keyof TarvexNumberEventMap>(
    type: K,
    listener: (this: TarvexNumberElement, ev: TarvexNumberEventMap[K]) => unknown,
    options?: boolean | AddEventListenerOptions,
  ): void;
  addEventListener(
    type: string,
    listener: EventListenerOrEventListenerObject,
    options?: boolean | AddEventListenerOptions,
  ): void;
  removeEventListener<K extends keyof TarvexNumberEventMap>(
    type: K,
    listener: (this: TarvexNumberElement, ev: TarvexNumberEventMap[K]) => unknown,
    options?: boolean | EventListenerOptions,
  ): void;
  removeEventListener(
    type: string,
    listener: EventListenerOrEventListenerObject,
    options?: boolean | EventListenerOptions,
  ): void;
}

/** Every Unicode decimal digit of the text as its ASCII digit. */
export function asciiDigits(text: string): string;

/** The loader of the WebAssembly module (one instance per page is made by the element). */
export default function createTarvexModule(options?: { locateFile?: (path: string) => string }): Promise<unknown>;

declare global {
  interface HTMLElementTagNameMap {
    'tarvex-number': TarvexNumberElement;
  }
}
